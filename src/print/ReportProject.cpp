/*
 * Loads a report project folder. project.json supplies the output settings, the feed catalogue
 * with each feed's view, and the design files, and each design file is parsed against that
 * catalogue. open stops at the first unreadable file or rejected design and returns nothing. The
 * designs keep their file order for reportNames and design.
 */
#include "print/ReportProject.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace {

// Reads a whole file into *bytes. On failure it leaves *bytes untouched and, when error is not
// null, stores a German message naming the path.
bool readFile(const QString &path, QByteArray *bytes, QString *error)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        if (error)
            *error = QStringLiteral("Die Berichtsdatei %1 lässt sich nicht lesen: %2").arg(path, file.errorString());
        return false;
    }
    *bytes = file.readAll();
    return true;
}

} // namespace

std::optional<ReportProject> ReportProject::open(const QString &folder, QString *error)
{
    const QDir dir(folder);
    QByteArray bytes;
    if (!readFile(dir.filePath(QStringLiteral("project.json")), &bytes, error))
        return std::nullopt;
    QJsonParseError parseError;
    // Failure is judged by parseError, not by the object. A valid document whose top level is not
    // an object gives an empty root, so every setting keeps its default.
    const QJsonObject root = QJsonDocument::fromJson(bytes, &parseError).object();
    if (parseError.error != QJsonParseError::NoError) {
        if (error)
            *error = QStringLiteral("Das Berichtsprojekt %1 ist unlesbar: %2").arg(folder, parseError.errorString());
        return std::nullopt;
    }
    ReportProject project;
    Settings &s = project.m_settings;
    s.name = root.value(QLatin1String("name")).toString();
    s.outputTitle = root.value(QLatin1String("outputTitle")).toString();
    s.previewTitle = root.value(QLatin1String("previewTitle")).toString();
    s.pdfTitle = root.value(QLatin1String("pdfTitle")).toString();
    const QJsonObject preview = root.value(QLatin1String("preview")).toObject();
    s.previewHeight = preview.value(QLatin1String("height")).toInt(0);
    // Only the presence of "left" turns on the positioned preview; a missing "top" then reads as
    // 0.
    if (preview.contains(QLatin1String("left")))
        s.previewPosition = QPoint(preview.value(QLatin1String("left")).toInt(), preview.value(QLatin1String("top")).toInt());
    s.previewWidth = preview.value(QLatin1String("width")).toInt(0);
    s.previewScreenMargin = preview.value(QLatin1String("screenMargin")).toInt(0);

    // All feeds are collected before any design is read, because each design is checked against
    // the finished catalogue.
    for (const QJsonValue &f : root.value(QLatin1String("feeds")).toArray()) {
        const QJsonObject feed = f.toObject();
        QStringList columns;
        for (const QJsonValue &c : feed.value(QLatin1String("columns")).toArray())
            columns << c.toString();
        const QString name = feed.value(QLatin1String("name")).toString();
        project.m_catalogue.insert(name, columns);
        project.m_views.insert(name, feed.value(QLatin1String("view")).toString());
    }
    for (const QJsonValue &r : root.value(QLatin1String("reports")).toArray()) {
        if (!readFile(dir.filePath(r.toString()), &bytes, error))
            return std::nullopt;
        auto design = ReportDesign::read(bytes, project.m_catalogue, error);
        if (!design)
            return std::nullopt;
        project.m_designs.push_back(std::move(*design));
    }
    return project;
}

QStringList ReportProject::reportNames() const
{
    QStringList names;
    for (const ReportDesign &d : m_designs)
        names << d.name;
    return names;
}

const ReportDesign *ReportProject::design(const QString &name) const
{
    // The first design with an exactly matching name wins, so a duplicate name hides the later
    // design.
    for (const ReportDesign &d : m_designs)
        if (d.name == name)
            return &d;
    return nullptr;
}
