/*
 * Drives one kind's panel: the list keyed by the kind's key column, a view of the current row's
 * file, and a sub-panel state of None, Create or Change. The sub-panel state holds the chosen
 * path, the typed description and file name, and the prepared bytes. startCreate and startChange
 * open the sub-panel, chooseFile swaps the file during a change, and confirm stores through
 * storeNew or storeChange. Each attempt to store ends in cancel, which resets the state and shows
 * the current row; an unprepared file or a declined question may instead keep the sub-panel open.
 * Each write is refused without the register's permission, and filesChanged follows only a
 * successful one.
 */
#include "masterdata/StoredFilesController.h"

#include "masterdata/PicturePreparation.h"
#include "register/RegisterData.h"

#include <QDir>
#include <QFile>
#include <QSqlRecord>

StoredFilesController::StoredFilesController(const StoredFileKind &kind, RegisterData &data, Session &session,
                                             Prompter &prompter, QObject *parent)
    : QObject(parent), m_kind(kind), m_data(data), m_session(session), m_prompter(prompter), m_list(kind.key)
{
    // Closing lets go of the list, so that the next register's list starts at its first row.
    m_data.follow(
        this, [this] { reload(); },
        [this] {
            m_subPanel = SubPanel::None;
            m_path.clear();
            m_buffer.clear();
            // The rows this controller showed belong to the closed register, so the sub-panel,
            // path, buffer and view are dropped with the list.
            m_visible = false; // the next register shows its panel only when asked
            clearView();
            m_list.release();
            emit listReloaded();
            emit changed();
        });
    if (m_data.dataSetsOpen())
        reload();
}

StoredFilesController::~StoredFilesController() = default;

// A fresh store is built on each call, so it always uses the database that m_data returns at that
// moment.
StoredFileStore StoredFilesController::store() const
{
    return StoredFileStore(m_data.db(), m_kind);
}

QString StoredFilesController::unreadable(const QString &path, const QString &reason)
{
    // QDir::toNativeSeparators shows the path with the platform's separators, such as backslashes
    // on Windows.
    return QStringLiteral("Die Datei „%1“ kann nicht gelesen werden:\n%2").arg(QDir::toNativeSeparators(path), reason);
}

bool StoredFilesController::canChange() const
{
    return m_data.mayChange(m_session);
}

QString StoredFilesController::currentName() const
{
    return m_list.currentRecord().value(m_kind.name).toString();
}

bool StoredFilesController::currentIsProtected() const
{
    // True with no current row, and for the row named like the placeholder; a kind with no
    // placeholder protects only the first case.
    return currentId() < 0 || (!m_kind.placeholder.isEmpty() && currentName() == m_kind.placeholder);
}

void StoredFilesController::reload()
{
    // A failed read releases the list as closing does; listReloaded is emitted in either case.
    if (!m_data.dataSetsOpen() || !m_list.read(m_data.db(), store().listStatement(), m_kind.listing))
        m_list.release();
    emit listReloaded();
}

void StoredFilesController::moveTo(int id)
{
    // An identifier missing from the list leaves the current row unchanged.
    if (const int row = m_list.rowOf(id); row >= 0)
        m_list.setCurrentRow(row);
    emit listReloaded();
}

void StoredFilesController::showRow(bool namedOnly)
{
    // The view is cleared first, so it stays empty for a protected row, an unnamed row when
    // namedOnly is set, or unreadable bytes.
    clearView();
    if (currentIsProtected())
        return;
    const QString fileName = m_list.currentRecord().value(m_kind.fileName).toString();
    if (namedOnly && fileName.isEmpty())
        return;
    if (const auto bytes = store().bytes(currentId()))
        show(*bytes, fileName);
}

void StoredFilesController::showCurrent()
{
    showRow(m_kind.showsNamedFilesOnly);
    emit changed();
}

void StoredFilesController::setCurrentRow(int row)
{
    if (!listEnabled())
        return;
    m_list.setCurrentRow(row);
    // While a new picture is being created, the view keeps showing the chosen file rather than the
    // selected row.
    if (m_subPanel == SubPanel::Create && m_kind.changeReplacesFile) {
        emit changed(); // the view keeps the chosen file
        return;
    }
    if (m_visible)
        showRow(false);
    else
        clearView();
    emit changed();
}

void StoredFilesController::showPanel()
{
    m_visible = true;
    showCurrent();
}

void StoredFilesController::closePanel()
{
    // cancel() shows the current row before the panel is hidden.
    if (m_subPanel != SubPanel::None)
        cancel();
    m_visible = false;
    emit changed();
}

void StoredFilesController::setFileName(const QString &text)
{
    // A limit of 0 keeps the text whole, as for pictures, whose file name is never typed.
    m_fileName = m_kind.fileNameLimit > 0 ? text.left(m_kind.fileNameLimit) : text;
}

void StoredFilesController::setDescription(const QString &text)
{
    m_description = m_kind.descriptionLimit > 0 ? text.left(m_kind.descriptionLimit) : text;
}

void StoredFilesController::takeNamesOf(const QString &path)
{
    setFileName(PicturePreparation::fileNameOf(path));
    setDescription(PicturePreparation::descriptionOf(path));
}

bool StoredFilesController::choose()
{
    const auto path = m_prompter.openFile(m_kind.chooserTitle, m_kind.fileFilter);
    // A cancelled dialog leaves m_path as it was and returns false.
    if (path)
        m_path = *path;
    return path.has_value();
}

void StoredFilesController::say(const StoredFileKind::Failure &failure, const QString &reason)
{
    m_prompter.message(failure.kind, failure.text(reason));
}

void StoredFilesController::startCreate()
{
    // Nothing happens without write permission, while a sub-panel is open, or when the dialog is
    // cancelled.
    if (!canChange() || m_subPanel != SubPanel::None || !choose())
        return;
    m_subPanel = SubPanel::Create;
    takeNamesOf(m_path);
    if (m_kind.changeReplacesFile) {
        // The chosen file as it is.
        QFile file(m_path);
        // For a replacing kind the file is shown as read, before any preparation; a file that
        // cannot be opened shows empty bytes.
        show(file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray(), m_path);
    }
    emit changed();
}

void StoredFilesController::startChange()
{
    if (!canChange() || m_subPanel != SubPanel::None || currentIsProtected())
        return;
    if (!m_kind.changeReplacesFile) {
        const QSqlRecord row = m_list.currentRecord();
        // The path is cleared so that storeChange keeps the stored bytes unless chooseFile picks a
        // new file.
        m_path.clear();
        setFileName(row.value(m_kind.fileName).toString());
        setDescription(row.value(m_kind.name).toString());
        m_subPanel = SubPanel::Change;
        emit changed();
        return;
    }
    // The new file first; the sub-panel shows it as it will be stored.
    if (!choose())
        return;
    m_subPanel = SubPanel::Change;
    m_fileName.clear();
    m_description.clear();
    // The first changed opens the sub-panel with empty names before prepare() runs. If preparation
    // fails, the names stay empty and the view is left as it was.
    emit changed();
    if (const auto prepared = prepare(m_path)) {
        takeNamesOf(m_path);
        show(*prepared, m_path);
    }
    emit changed();
}

void StoredFilesController::chooseFile()
{
    if (m_subPanel != SubPanel::Change || !choose())
        return;
    takeNamesOf(m_path);
    if (const auto prepared = prepare(m_path))
        show(*prepared, m_path);
    else
        clearView();
    emit changed();
}

void StoredFilesController::confirm()
{
    if (m_subPanel == SubPanel::None)
        return;
    // Without write permission the sub-panel is closed rather than stored.
    if (!canChange()) {
        cancel();
        return;
    }
    if (m_subPanel == SubPanel::Create)
        storeNew();
    else
        storeChange();
}

void StoredFilesController::storeNew()
{
    // The file is prepared again here because startCreate showed it unprepared or not at all.
    const std::optional<QByteArray> prepared = prepare(m_path);
    if (!prepared) {
        // Otherwise the sub-panel stays open, so the user can choose again or cancel.
        if (m_kind.unpreparedCreateCloses) {
            reload();
            cancel();
        }
        return;
    }
    m_buffer = *prepared;
    const IdCounter::Result result = store().create(m_description, m_fileName, m_buffer, &m_prompter);
    // A counter with a failure message of its own has said it already.
    if (!result.ok()
        && (result.outcome == IdCounter::Result::Outcome::RowFailed || IdCounter::failureMessage(m_kind.counter).isEmpty()))
        say(m_kind.createFailed, result.error);
    m_buffer.clear();
    // The list is reloaded after failures too; on success the new row becomes current, and the
    // closing cancel() shows it.
    reload();
    if (result.ok()) {
        moveTo(result.id);
        emit filesChanged();
    }
    cancel();
}

void StoredFilesController::storeChange()
{
    const int id = currentId();
    // An empty m_path means no file was chosen during the change, so the stored bytes stay.
    std::optional<QByteArray> bytes; // none: the stored file stays
    if (!m_path.isEmpty()) {
        bytes = prepare(m_path);
        if (!bytes) {
            if (!m_kind.unpreparedChange.isEmpty())
                m_prompter.message(Prompter::Kind::Error, m_kind.unpreparedChange);
            // The sub-panel stays open after a failed preparation, with or without a message.
            return;
        }
        m_buffer = *bytes;
    }
    if (!m_kind.changeQuestion.isEmpty()
        && m_prompter.message(Prompter::Kind::Warning, m_kind.changeQuestion, Prompter::Buttons::YesNo) != Prompter::Answer::Yes) {
        m_buffer.clear();
        // A declined question keeps the sub-panel and its texts open for another try.
        return;
    }
    QString error;
    const bool stored = store().update(id, m_description, m_fileName, bytes, &error);
    if (!stored)
        say(m_kind.changeFailed, error);
    if (stored || !m_kind.changeReplacesFile) // a failed replacement leaves the list as it was
        reload();
    if (stored)
        emit filesChanged();
    cancel();
}

void StoredFilesController::cancel()
{
    m_subPanel = SubPanel::None;
    m_path.clear();
    m_fileName.clear();
    m_description.clear();
    m_buffer.clear();
    // Views are told to re-enable and redraw the list; showCurrent then emits changed.
    emit listReloaded();
    showCurrent();
}

void StoredFilesController::remove()
{
    if (!canChange() || m_subPanel != SubPanel::None || currentIsProtected())
        return;
    // The identifier is taken before the question so that the row asked about is the row deleted.
    const int id = currentId();
    if (m_prompter.message(Prompter::Kind::Warning, m_kind.deleteQuestion, Prompter::Buttons::YesNo) != Prompter::Answer::Yes)
        return;
    QString error;
    if (store().remove(id, &error))
        emit filesChanged();
    else
        say(m_kind.deleteFailed, error);
    // The list is reloaded and the current row shown whether or not the deletion succeeded.
    reload();
    showCurrent();
}
