#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>
#include <QTest>

// The folders of src/ are layers: a file includes only its own folder and folders of lower
// layers, so no two folders include each other. Only the ui/ folders (and the programs' own
// windows) include Qt Widgets. The order is written here, once.
class tst_Layers : public QObject {
    Q_OBJECT
private slots:
    void everyFolderHasALayer();
    void includesRunDownwards();
    void logicHoldsNoWidgets();
    void theRuleItselfCatches_data();
    void theRuleItselfCatches();
};

namespace {

// Lowest first. The three programs at the end stand beside each other; none includes another.
const QStringList Layers = {
    QStringLiteral("common"),      QStringLiteral("db"),       QStringLiteral("print"),
    QStringLiteral("register"),    QStringLiteral("masterdata"), QStringLiteral("instruments"),
    QStringLiteral("testmodule"),  QStringLiteral("exchange"), QStringLiteral("update"),
    QStringLiteral("app"),         QStringLiteral("updater"),  QStringLiteral("manpage"),
    QStringLiteral("sign"),
};

const QString SourceRoot = QStringLiteral(KALIDOR_SOURCE_DIR);

struct Include {
    QString file; // relative to src/
    int line;
    QString target; // as written between the quotes
};

QList<Include> includesOf(const QString &relative, const QString &text)
{
    // Plain string literals: moc's preprocessor misreads a raw string that holds a '#'.
    static const QRegularExpression include(QStringLiteral("^\\s*#\\s*include\\s+\"([^\"]+)\""),
                                            QRegularExpression::MultilineOption);
    QList<Include> found;
    for (auto it = include.globalMatch(text); it.hasNext();) {
        const auto m = it.next();
        found.append({relative, int(text.left(m.capturedStart()).count(QLatin1Char('\n'))) + 1, m.captured(1)});
    }
    return found;
}

// The layer a file of src/ (path relative to src/) belongs to: its first folder.
QString folderOf(const QString &relative)
{
    return relative.section(QLatin1Char('/'), 0, 0);
}

// Empty when `inc` in a file of folder `from` keeps the order, else why not.
QString breach(const QString &from, const QString &target)
{
    if (!target.contains(QLatin1Char('/')))
        return {}; // the file's own folder
    const QString to = folderOf(target);
    const qsizetype fromRank = Layers.indexOf(from), toRank = Layers.indexOf(to);
    if (toRank < 0)
        return {}; // not a folder of src/ (generated headers, tests' support)
    if (fromRank < 0)
        return QStringLiteral("%1 has no layer").arg(from);
    if (toRank > fromRank)
        return QStringLiteral("%1 includes the higher layer %2").arg(from, to);
    return {};
}

QList<Include> allIncludes()
{
    QList<Include> all;
    QDirIterator it(SourceRoot, {QStringLiteral("*.h"), QStringLiteral("*.cpp")}, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly))
            continue;
        const QString relative = path.mid(SourceRoot.size() + 1);
        all += includesOf(relative, QString::fromUtf8(file.readAll()));
    }
    return all;
}

} // namespace

void tst_Layers::everyFolderHasALayer()
{
    const QStringList folders = QDir(SourceRoot).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    QVERIFY(folders.size() > 5);
    for (const QString &folder : folders)
        QVERIFY2(Layers.contains(folder), qPrintable(QStringLiteral("src/%1 is not in the layer order").arg(folder)));
}

void tst_Layers::includesRunDownwards()
{
    const QList<Include> all = allIncludes();
    QVERIFY(all.size() > 1000);
    QStringList breaches;
    for (const Include &inc : all) {
        const QString why = breach(folderOf(inc.file), inc.target);
        if (!why.isEmpty())
            breaches << QStringLiteral("src/%1:%2: \"%3\": %4").arg(inc.file).arg(inc.line).arg(inc.target, why);
    }
    QVERIFY2(breaches.isEmpty(), qPrintable(breaches.join(QLatin1Char('\n'))));
}

void tst_Layers::logicHoldsNoWidgets()
{
    // Outside ui/ folders, no file includes a ui/ folder or a Qt Widgets header; the updater's
    // window and main() are the updater program's own.
    static const QRegularExpression widgetHeader(
        QStringLiteral(R"(^(QtWidgets/|QtPrintSupport/|QtCharts/)|^Q(Widget|Dialog|MainWindow|PushButton|Label|LineEdit|Application|MessageBox|FileDialog)$)"));
    QStringList breaches;
    QDirIterator it(SourceRoot, {QStringLiteral("*.h"), QStringLiteral("*.cpp")}, QDir::Files, QDirIterator::Subdirectories);
    static const QRegularExpression anyInclude(QStringLiteral("^\\s*#\\s*include\\s+[<\"]([^>\"]+)[>\"]"),
                                               QRegularExpression::MultilineOption);
    while (it.hasNext()) {
        const QString path = it.next();
        const QString relative = path.mid(SourceRoot.size() + 1);
        if (relative.contains(QStringLiteral("/ui/")) || relative.startsWith(QStringLiteral("updater/"))
            || relative == QStringLiteral("app/main.cpp"))
            continue;
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QString text = QString::fromUtf8(file.readAll());
        for (auto m = anyInclude.globalMatch(text); m.hasNext();) {
            const QString target = m.next().captured(1);
            if (target.contains(QStringLiteral("/ui/")) || widgetHeader.match(target).hasMatch())
                breaches << QStringLiteral("src/%1: %2").arg(relative, target);
        }
    }
    QVERIFY2(breaches.isEmpty(), qPrintable(breaches.join(QLatin1Char('\n'))));
}

void tst_Layers::theRuleItselfCatches_data()
{
    QTest::addColumn<QString>("from");
    QTest::addColumn<QString>("target");
    QTest::addColumn<bool>("breach");
    QTest::newRow("own folder") << "register" << "ChangeLog.h" << false;
    QTest::newRow("lower") << "register" << "db/Sql.h" << false;
    QTest::newRow("engine from a feature") << "testmodule" << "print/ReportRunner.h" << false;
    QTest::newRow("feature from the engine") << "print" << "instruments/CurrentSelection.h" << true;
    QTest::newRow("register from masterdata's level") << "register" << "masterdata/RangeList.h" << true;
    QTest::newRow("a page of a higher folder") << "masterdata" << "instruments/ui/OverviewPage.h" << true;
    QTest::newRow("unknown folder") << "nowhere" << "db/Sql.h" << true;
    QTest::newRow("generated header") << "register" << "ui_Form.h" << false;
}

void tst_Layers::theRuleItselfCatches()
{
    QFETCH(QString, from);
    QFETCH(QString, target);
    QFETCH(bool, breach);
    QCOMPARE(!::breach(from, target).isEmpty(), breach);
}

QTEST_GUILESS_MAIN(tst_Layers)
#include "tst_Layers.moc"
