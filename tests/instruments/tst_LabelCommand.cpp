/*
 * Runs the kalidor program as a child process with "--labels" against a register created in a
 * temporary directory, once per data row. initTestCase builds the register and a reduced
 * environment once, and each row of labels() substitutes the paths into its arguments. Each row
 * then checks the exit code and a message on stderr. Successful rows also render the PDF with
 * pdftoppm and compare the codes zbarimg finds against the expected identifiers.
 */
#include "support/TestRegister.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

// "kalidor --labels OUT.pdf" as a script runs it: no display, no platform given, German messages
// on stderr ending with a line break, the exit status telling success; the codes of the PDF
// decoded by zbarimg.
class tst_LabelCommand : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void labels_data();
    void labels();

private:
    // Runs an external tool with the inherited environment and waits up to 120 s; after a timeout
    // it returns an empty list. Otherwise it returns the non-empty lines of stdout, without
    // looking at the exit status.
    QStringList output(const QString &program, const QStringList &arguments);
    // Holds the register, the config directories, each row's PDF and the page images for the whole
    // test case.
    QTemporaryDir m_dir;
    QString m_register;
    // Used only for kalidor; the external tools started by output() keep the parent's environment.
    QProcessEnvironment m_environment;
};

void tst_LabelCommand::initTestCase()
{
    QVERIFY(m_dir.isValid());
    m_register = m_dir.filePath(QStringLiteral("Lager.czw"));
    QVERIFY(TestRegister::create(m_register));
    m_environment = QProcessEnvironment::systemEnvironment();
    // With none of these set, the program cannot reach a display and must work without one.
    for (const char *name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
        m_environment.remove(QString::fromLatin1(name));
    // HOME and both XDG config paths point into the temporary directory, so no user or system
    // settings are read or written.
    m_environment.insert(QStringLiteral("HOME"), m_dir.path());
    m_environment.insert(QStringLiteral("XDG_CONFIG_HOME"), m_dir.filePath(QStringLiteral("config")));
    m_environment.insert(QStringLiteral("XDG_CONFIG_DIRS"), m_dir.filePath(QStringLiteral("system")));
}

QStringList tst_LabelCommand::output(const QString &program, const QStringList &arguments)
{
    QProcess p;
    p.start(program, arguments);
    if (!p.waitForFinished(120000))
        return {};
    // SkipEmptyParts drops the empty piece after the final line break.
    return QString::fromUtf8(p.readAllStandardOutput()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

void tst_LabelCommand::labels_data()
{
    QTest::addColumn<QStringList>("arguments"); // after "--labels"; "%R" is the register, "%P" the PDF
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QStringList>("codes"); // decoded from the PDF, sorted

    // The eight identifiers of the test register, already in sorted order because the decoded
    // codes are sorted before the comparison.
    const QStringList all{"DM 0001", "DM 0002", "DM L 001", "DS 0001", "DS 0002", "MS 0001", "MS 0002", "TM 0001"};
    // The lower-case filter "ms" is expected to select both MS identifiers.
    QTest::newRow("3x8, filtered") << QStringList{"%P", "--filter", "ms", "%R"} << 0
                                   << "2 Etiketten (A4, 3 × 8 Etiketten 70 × 37 mm): 1 Seite in " << QStringList{"MS 0001", "MS 0002"};
    QTest::newRow("tape, storage list") << QStringList{"%P", "--format", "62mm", "--selection", "Lagerortliste", "%R"} << 0
                                        << "8 Etiketten (Endlosband 62 mm, Etikett 62 × 32 mm): 8 Seiten in " << all;
    // 4x10 holds 40 per sheet; starting at 39, positions 39 and 40 take two labels and the other
    // six go onto a second sheet, giving 2 pages.
    QTest::newRow("4x10 from position 39") << QStringList{"%P", "--format", "4x10", "--start", "39", "%R"} << 0
                                           << "8 Etiketten (A4, 4 × 10 Etiketten 48,5 × 25,4 mm): 2 Seiten in " << all;
    QTest::newRow("unknown format") << QStringList{"%P", "--format", "5x5", "%R"} << 2
                                    << "Unbekanntes Etikettenformat: 5x5 (3x8|4x10|2x7|62mm)" << QStringList{};
    // 2x7 has 14 positions, so 15 is out of range.
    QTest::newRow("start beyond the sheet") << QStringList{"%P", "--format", "2x7", "--start", "15", "%R"} << 2
                                            << "Ungültige Startposition: 15 (1 bis 14)" << QStringList{};
    QTest::newRow("start not a number") << QStringList{"%P", "--start", "erste", "%R"} << 2
                                        << "Ungültige Startposition: erste (eine Zahl ab 1)" << QStringList{};
    QTest::newRow("empty selection") << QStringList{"%P", "--filter", "XYZ", "%R"} << 1 << "Keine Etiketten: die Auswahl ist leer"
                                     << QStringList{};
    // Only the message prefix is checked, because the path follows it.
    QTest::newRow("missing register") << QStringList{"%P", "%R.fehlt"} << 1 << "Datenbank nicht gefunden: " << QStringList{};
    // There is no "%P" here, so no output file is named at all.
    QTest::newRow("no output named") << QStringList{"--format", "3x8", "%R"} << 2 << "Aufruf: kalidor --labels AUSGABE.pdf"
                                     << QStringList{};
}

void tst_LabelCommand::labels()
{
    QFETCH(QStringList, arguments);
    QFETCH(int, status);
    QFETCH(QString, message);
    QFETCH(QStringList, codes);
    // Each row gets its own PDF named after its data tag, e.g. "3x8, filtered" becomes
    // "3x8,-filtered.pdf". Removing it first means the existence check on failing rows sees only
    // this run.
    const QString pdf = m_dir.filePath(QStringLiteral("%1.pdf").arg(QString::fromLatin1(QTest::currentDataTag()).replace(' ', '-')));
    QFile::remove(pdf);
    // "%R.fehlt" becomes the register path plus ".fehlt", a file that does not exist.
    for (QString &a : arguments)
        a.replace(QLatin1String("%R"), m_register).replace(QLatin1String("%P"), pdf);
    QProcess process;
    process.setProcessEnvironment(m_environment);
    process.start(QStringLiteral(KALIDOR_PROGRAM), QStringList{QStringLiteral("--labels")} + arguments);
    QVERIFY(process.waitForFinished(120000));
    // A crash would report CrashExit, and its exit code would mean nothing.
    QCOMPARE(process.exitStatus(), QProcess::NormalExit);
    const QString errors = QString::fromUtf8(process.readAllStandardError());
    // contains() rather than equality lets rows give a prefix, as the missing-register row does.
    QVERIFY2(errors.contains(message), qPrintable(errors));
    QVERIFY2(errors.endsWith(QLatin1Char('\n')), qPrintable(errors));
    QCOMPARE(process.exitCode(), status);
    if (status != 0) {
        // A refused call must not leave a PDF behind.
        QVERIFY(!QFile::exists(pdf));
        return;
    }
    const QString prefix = m_dir.filePath(QStringLiteral("bild"));
    // The output of pdftoppm is ignored; its 300 dpi grey pages land next to the PDF as bild*.png.
    output(QStringLiteral("pdftoppm"), {QStringLiteral("-r"), QStringLiteral("300"), QStringLiteral("-gray"), QStringLiteral("-png"), pdf, prefix});
    QStringList decoded;
    // Each image is removed after decoding, so the next row never decodes stale pages.
    for (const QString &image : QDir(m_dir.path()).entryList({QStringLiteral("bild*.png")}, QDir::Files)) {
        decoded << output(QStringLiteral("zbarimg"), {QStringLiteral("-q"), QStringLiteral("--raw"), m_dir.filePath(image)});
        QFile::remove(m_dir.filePath(image));
    }
    // Sorting removes any dependence on page order or on the order zbarimg reports the codes of a
    // page.
    decoded.sort();
    QCOMPARE(decoded, codes);
}

QTEST_MAIN(tst_LabelCommand)
#include "tst_LabelCommand.moc"
