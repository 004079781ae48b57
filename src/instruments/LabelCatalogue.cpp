/*
 * Parses the label file into a list of formats and a year-colour cycle, and answers lookups on
 * them. read turns away a file that is not a JSON object, a bad or duplicate format, an unreadable
 * colour, or a file with no format or no colour, so a catalogue that exists holds at least one of
 * each. builtIn feeds read the resource file.
 */
#include "instruments/LabelCatalogue.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

std::optional<LabelCatalogue> LabelCatalogue::read(const QByteArray &json, QString *error)
{
    const auto fail = [error](const QString &text) -> std::optional<LabelCatalogue> {
        if (error)
            *error = text;
        return std::nullopt;
    };
    QJsonParseError parse;
    const QJsonDocument doc = QJsonDocument::fromJson(json, &parse);
    if (!doc.isObject())
        return fail(QStringLiteral("Die Etikettenformate sind unlesbar: %1").arg(parse.errorString()));
    LabelCatalogue catalogue;
    for (const QJsonValue &entry : doc.object().value(QLatin1String("formats")).toArray()) {
        std::optional<LabelFormat> format = LabelFormat::fromJson(entry.toObject(), error);
        // The format's own reason is already in *error, so no second text is written here.
        if (!format)
            return std::nullopt;
        // format() compares keys without case, so "3X8" after "3x8" counts as a duplicate.
        if (catalogue.format(format->key))
            return fail(QStringLiteral("Das Etikettenformat \u201E%1\u201C steht zweimal in der Liste").arg(format->key));
        catalogue.m_formats.push_back(std::move(*format));
    }
    if (catalogue.m_formats.empty())
        return fail(QStringLiteral("Es gibt kein Etikettenformat"));
    const QJsonObject years = doc.object().value(QLatin1String("yearColours")).toObject();
    // A missing "from" starts the cycle at 2019.
    catalogue.m_firstYear = years.value(QLatin1String("from")).toInt(2019);
    for (const QJsonValue &entry : years.value(QLatin1String("colours")).toArray()) {
        const QJsonObject o = entry.toObject();
        const QColor colour = QColor::fromString(o.value(QLatin1String("colour")).toString());
        if (!colour.isValid())
            return fail(QStringLiteral("Die Jahresfarbe \u201E%1\u201C ist unlesbar").arg(o.value(QLatin1String("colour")).toString()));
        catalogue.m_colours.push_back(YearColour{o.value(QLatin1String("name")).toString(), colour});
    }
    if (catalogue.m_colours.empty())
        return fail(QStringLiteral("Es gibt keine Jahresfarben"));
    return catalogue;
}

std::optional<LabelCatalogue> LabelCatalogue::builtIn(QString *error)
{
    QFile file(builtInFile());
    // A missing or unreadable resource fails before any parsing, with the file's own error text.
    if (!file.open(QIODevice::ReadOnly)) {
        if (error)
            *error = QStringLiteral("Die Etikettenformate fehlen: %1").arg(file.errorString());
        return std::nullopt;
    }
    return read(file.readAll(), error);
}

const LabelFormat *LabelCatalogue::format(const QString &key) const
{
    // The first match wins; read keeps keys unique, so there is at most one.
    for (const LabelFormat &f : m_formats)
        if (f.key.compare(key, Qt::CaseInsensitive) == 0)
            return &f;
    return nullptr;
}

QStringList LabelCatalogue::keys() const
{
    QStringList out;
    for (const LabelFormat &f : m_formats)
        out << f.key;
    return out;
}

LabelCatalogue::YearColour LabelCatalogue::yearColour(int year) const
{
    const int n = static_cast<int>(m_colours.size());
    // C++ % keeps the sign of a negative dividend, so n is added before the second %. With the
    // cycle from 2019 and five colours, 2017 gives ((-2 % 5) + 5) % 5 = 3, the fourth colour. n is
    // never 0 because read refuses an empty cycle.
    const int index = ((year - m_firstYear) % n + n) % n;
    return m_colours[static_cast<size_t>(index)];
}
