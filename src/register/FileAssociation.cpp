/*
 * Links the czw file extension to this program for the current user. On Windows it writes keys
 * under the user's Software Classes. Elsewhere it follows the XDG rules: it writes a MIME package
 * and a desktop entry into the user's data folder, runs the refresh tools that are found, and
 * makes the program the default in mimeapps.list. associate first checks systemWide and writes
 * nothing when a package installed for all users already covers the extension.
 */
#include "register/FileAssociation.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLoggingCategory>
#include <QProcess>
#include <QSaveFile>
#include <QSettings>
#include <QStandardPaths>

Q_LOGGING_CATEGORY(lcAssociation, "kalidor.register.association")

namespace {

bool fail(QString *error, const QString &text)
{
    if (error)
        *error = text;
    return false;
}

#ifndef Q_OS_WIN

// An unset or relative value falls back to the given folder under the home directory, for example
// ~/.local/share for XDG_DATA_HOME.
QString userFolder(const char *variable, const QString &fallback)
{
    const QString value = qEnvironmentVariable(variable);
    // The XDG base directory rules ignore relative paths.
    if (!value.isEmpty() && QDir::isAbsolutePath(value))
        return value;
    return QDir::home().filePath(fallback);
}

bool writeFile(const QString &path, const QByteArray &content, QString *error)
{
    if (!QDir().mkpath(QFileInfo(path).absolutePath()))
        return fail(error, QStringLiteral("Der Ordner %1 kann nicht angelegt werden.").arg(QFileInfo(path).absolutePath()));
    QSaveFile file(path);
    // Goes through QSaveFile, so a short write or a failed commit leaves any earlier file
    // untouched; the error names the path.
    if (!file.open(QIODevice::WriteOnly) || file.write(content) != content.size() || !file.commit())
        return fail(error, QStringLiteral("%1: %2").arg(path, file.errorString()));
    return true;
}

// Runs a helper tool; its failure is logged, not fatal: the files written are what counts, and
// the desktop reads them again at its next start.
void runTool(const QString &program, const QStringList &arguments)
{
    QProcess process;
    process.start(program, arguments);
    // Waits at most 30000 ms. A timeout, a crash or a non-zero exit is only logged, together with
    // the tool's standard error.
    if (!process.waitForFinished(30000) || process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0)
        qCWarning(lcAssociation) << program << arguments << "ist fehlgeschlagen:"
                                 << QString::fromLocal8Bit(process.readAllStandardError()).trimmed();
}

// Sets `key=value` in `group` of a mimeapps.list, keeping every other line as it is.
QByteArray withDefault(const QByteArray &content, const QByteArray &group, const QByteArray &key, const QByteArray &value)
{
    // A trailing newline splits into an empty last element, which is dropped so the file does not
    // grow by one blank line per call. Empty content ends up as an empty list.
    QList<QByteArray> lines = content.split('\n');
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    const QByteArray header = '[' + group + ']';
    qsizetype groupAt = -1;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        if (lines.at(i).trimmed() == header) {
            groupAt = i;
            break;
        }
    }
    const QByteArray entry = key + '=' + value;
    // When the group is missing, it is appended at the end after a blank line, unless the file was
    // empty. Empty content yields "[group]\nkey=value\n".
    if (groupAt < 0) {
        if (!lines.isEmpty())
            lines << QByteArray();
        lines << header << entry;
    } else {
        qsizetype end = groupAt + 1;
        bool replaced = false;
        // Scans up to the next group header or the end. Every line of this key in the group, with
        // or without a space before "=", is replaced; all other lines are kept.
        for (; end < lines.size() && !lines.at(end).trimmed().startsWith('['); ++end) {
            const QByteArray line = lines.at(end).trimmed();
            if (line.startsWith(key + '=') || line.startsWith(key + " =")) {
                lines[end] = entry;
                replaced = true;
            }
        }
        if (!replaced) {
            // After the group's last entry, before blank lines that separate it from the next.
            qsizetype at = end;
            // For example, with the lines [A], x=1, a blank line and [B] and a new key: end stops
            // at [B] (index 3), at moves back over the blank line to 2, and the entry goes between
            // x=1 and the blank line.
            while (at > groupAt + 1 && lines.at(at - 1).trimmed().isEmpty())
                --at;
            lines.insert(at, entry);
        }
    }
    // The result always ends with exactly one newline.
    return lines.join('\n') + '\n';
}

#endif

} // namespace

// Relative names, looked up under each system data folder.
const QString FileAssociation::PackageMimeFile = QStringLiteral("mime/packages/kalidor.xml");
const QString FileAssociation::PackageDesktopFile =
    QStringLiteral("applications/") + QLatin1String(KALIDOR_APP_ID) + QStringLiteral(".desktop");

// m_lookup finds the helper tools on PATH through QStandardPaths::findExecutable.
FileAssociation::FileAssociation(Prompter &prompter)
    : m_prompter(prompter), m_program(QCoreApplication::applicationFilePath()),
      m_lookup([](const QString &name) { return QStandardPaths::findExecutable(name); })
{
#ifndef Q_OS_WIN
    // The XDG base directory rules: $XDG_DATA_DIRS, absolute entries only, with its default.
    QString dirs = qEnvironmentVariable("XDG_DATA_DIRS");
    if (dirs.isEmpty())
        dirs = QStringLiteral("/usr/local/share/:/usr/share/");
    for (const QString &dir : dirs.split(QLatin1Char(':'), Qt::SkipEmptyParts))
        if (QDir::isAbsolutePath(dir))
            m_systemFolders << dir;
#endif
}

bool FileAssociation::systemWide() const
{
    for (const QString &folder : m_systemFolders) {
        const QDir dir(folder);
        // Counts only when both package files lie in the same folder.
        if (QFileInfo(dir.filePath(PackageMimeFile)).isFile() && QFileInfo(dir.filePath(PackageDesktopFile)).isFile())
            return true;
    }
    return false;
}

bool FileAssociation::associate()
{
    // With a system-wide package nothing is written, and the call counts as a success.
    if (systemWide()) {
        m_prompter.message(Prompter::Kind::Plain,
                           QStringLiteral("Die Dateiendung czw ist durch das installierte Kalidor-Paket schon für alle "
                                          "Benutzer mit Kalidor verknüpft."));
        return true;
    }
    QString error;
    if (!write(&error)) {
        // The details go to the log; the user sees a short message.
        qCWarning(lcAssociation) << "Dateiendung czw nicht registriert:" << error;
        m_prompter.message(Prompter::Kind::Plain, QStringLiteral("Dateiendung czw konnte nicht  registriert werden."));
        return false;
    }
    m_prompter.message(Prompter::Kind::Plain, QStringLiteral("Dateiendung czw konnte erfolgreich registriert werden."));
    return true;
}

QString FileAssociation::quotedForDesktopEntry(const QString &program)
{
    // Inside double quotes the characters " ` $ \ are escaped with a backslash; then the
    // string value rules double every backslash again, and % is written %%.
    QString quoted;
    // For example, /opt/a$b becomes /opt/a\$b in this loop, /opt/a\\$b after the backslashes are
    // doubled, and "/opt/a\\$b" once quoted. A % in the path is written as %%.
    for (const QChar c : program) {
        if (c == QLatin1Char('"') || c == QLatin1Char('`') || c == QLatin1Char('$') || c == QLatin1Char('\\'))
            quoted += QLatin1Char('\\');
        quoted += c;
    }
    quoted.replace(QLatin1Char('\\'), QStringLiteral("\\\\"));
    quoted.replace(QLatin1Char('%'), QStringLiteral("%%"));
    return QLatin1Char('"') + quoted + QLatin1Char('"');
}

#ifdef Q_OS_WIN

bool FileAssociation::write(QString *error) const
{
    // The key name "." addresses a key's default value in QSettings' native format.
    QSettings classes(QStringLiteral("HKEY_CURRENT_USER\\Software\\Classes"), QSettings::NativeFormat);
    const QString program = QDir::toNativeSeparators(m_program);
    // .czw points to a type key. The type key's default value names the type, DefaultIcon uses the
    // program's first icon (index 0), and the open command starts the program with the file.
    classes.setValue(QStringLiteral(".czw/."), QStringLiteral("czw-Pelkamo"));
    classes.setValue(QStringLiteral("czw-Pelkamo/."), QStringLiteral("Pelkamo"));
    classes.setValue(QStringLiteral("czw-Pelkamo/DefaultIcon/."), QStringLiteral("%1,%2").arg(program).arg(0));
    // A multi-argument arg fills both placeholders in one pass, so the inserted "%1" stays literal
    // for the shell to replace with the opened file's path.
    classes.setValue(QStringLiteral("czw-Pelkamo/shell/open/command/."),
                     QStringLiteral("\"%1\" \"%2\"").arg(program, QStringLiteral("%1")));
    // sync writes the values out, and status then shows whether the write failed.
    classes.sync();
    if (classes.status() != QSettings::NoError)
        return fail(error, QStringLiteral("Die Einträge der Registrierung können nicht geschrieben werden."));
    return true;
}

#else

bool FileAssociation::write(QString *error) const
{
    const QString data = userFolder("XDG_DATA_HOME", QStringLiteral(".local/share"));
    const QString config = userFolder("XDG_CONFIG_HOME", QStringLiteral(".config"));
    const QByteArray mime = MimeType.toUtf8();

    // Declares the type as a subclass of the SQLite type, matched by *.czw, and writes it into the
    // user's mime/packages folder.
    const QByteArray package =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        "<mime-info xmlns=\"http://www.freedesktop.org/standards/shared-mime-info\">\n"
        "  <mime-type type=\"" + mime + "\">\n"
        "    <comment>Pelkamo</comment>\n"
        "    <sub-class-of type=\"application/vnd.sqlite3\"/>\n"
        "    <glob pattern=\"*.czw\"/>\n"
        "  </mime-type>\n"
        "</mime-info>\n";
    const QString mimeFolder = QDir(data).filePath(QStringLiteral("mime"));
    if (!writeFile(QDir(mimeFolder).filePath(QStringLiteral("packages/kalidor-czw.xml")), package, error))
        return false;

    // Exec passes the program, quoted by quotedForDesktopEntry, followed by %f for the single file
    // being opened.
    const QByteArray entry = "[Desktop Entry]\n"
                             "Type=Application\n"
                             "Name=Kalidor\n"
                             "Comment=Pelkamo\n"
                             "Exec=" + quotedForDesktopEntry(m_program).toUtf8() + " %f\n"
                             "MimeType=" + mime + ";\n"
                             "Terminal=false\n"
                             "Categories=Office;\n";
    const QString applications = QDir(data).filePath(QStringLiteral("applications"));
    if (!writeFile(QDir(applications).filePath(DesktopFile), entry, error))
        return false;

    // Each tool runs only if it is found, and its failure does not stop the association.
    if (const QString tool = m_lookup(QStringLiteral("update-mime-database")); !tool.isEmpty())
        runTool(tool, {mimeFolder});
    if (const QString tool = m_lookup(QStringLiteral("update-desktop-database")); !tool.isEmpty())
        runTool(tool, {applications});

    // The program becomes the type's default: through the desktop's own tool where there is one,
    // and in the user's mimeapps.list in any case (the tool writes there as well).
    if (const QString tool = m_lookup(QStringLiteral("xdg-mime")); !tool.isEmpty())
        runTool(tool, {QStringLiteral("default"), DesktopFile, MimeType});
    const QString listPath = QDir(config).filePath(QStringLiteral("mimeapps.list"));
    QByteArray list;
    // A missing mimeapps.list starts out empty. An existing one that cannot be read fails the
    // whole call, so it is never overwritten with only the new entries.
    if (QFile in(listPath); in.exists()) {
        if (!in.open(QIODevice::ReadOnly))
            return fail(error, QStringLiteral("%1: %2").arg(listPath, in.errorString()));
        list = in.readAll();
    }
    // The desktop file id with a trailing semicolon, a list of one, is set for the type both as
    // the default and as an added association.
    list = withDefault(list, "Default Applications", mime, DesktopFile.toUtf8() + ';');
    list = withDefault(list, "Added Associations", mime, DesktopFile.toUtf8() + ';');
    return writeFile(listPath, list, error);
}

#endif
