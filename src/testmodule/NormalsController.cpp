/*
 * Holds the values of the normals and caliper groups in memory and moves through or writes the
 * sets stored in the register's Einstellung table via a NormalsStore. Every setter changes only
 * m_values and emits changed(); loading a stored set copies its values in, and storing one sets
 * the displayed set number. The store is created lazily for the connected register and dropped
 * through RegisterData's follow(), so a newly opened register starts again at its first set.
 */
#include "testmodule/NormalsController.h"

#include "register/RegisterData.h"

NormalsController::NormalsController(RegisterData &data, Prompter &prompter, QObject *parent)
    : QObject(parent), m_data(data), m_prompter(prompter)
{
    // The position in the stored sets belongs to the register that is open.
    m_data.follow(this, {}, [this] { m_store.reset(); });
}

NormalsController::~NormalsController() = default;

bool NormalsController::isCaliper(const QString &identifier) const
{
    // An empty prefix would make every instrument a caliper.
    const QString prefix = m_values.caliperPrefix;
    // E.g. the prefix MS matches "ms-017" and "MS12" but not "XMS1".
    return !prefix.isEmpty() && identifier.startsWith(prefix, Qt::CaseInsensitive);
}

void NormalsController::setNormalThree(int index, const QString &text)
{
    // An index outside 0..2 is ignored without emitting changed().
    if (index < 0 || index > 2)
        return;
    m_values.three[size_t(index)] = text;
    emit changed();
}

void NormalsController::setNormalSix(int index, const QString &text)
{
    if (index < 0 || index > 5)
        return;
    m_values.six[size_t(index)] = text;
    emit changed();
}

void NormalsController::setNormalsApply(bool on)
{
    m_values.apply = on;
    emit changed();
}

void NormalsController::setCaliperPrefix(const QString &text)
{
    m_values.caliperPrefix = text;
    emit changed();
}

void NormalsController::setCaliperInside(const QString &text)
{
    m_values.inside = text;
    emit changed();
}

void NormalsController::setCaliperDepth(const QString &text)
{
    m_values.depth = text;
    emit changed();
}

void NormalsController::setCaliperApply(bool on)
{
    m_values.caliperApply = on;
    emit changed();
}

NormalsStore *NormalsController::store()
{
    // Without a connected register there is no store, so every navigation or write below does
    // nothing.
    if (!m_data.connected())
        return nullptr;
    // Created on first use after each reset, on the current connection from m_data.db().
    if (!m_store)
        m_store = std::make_unique<NormalsStore>(m_data.db());
    return m_store.get();
}

void NormalsController::fill(const NormalsStore::Row &row)
{
    // Only the stored fields are taken; the two apply flags and the caliper prefix are not part of
    // a Set and keep what the user entered.
    m_values.three = row.set.three;
    m_values.six = row.set.six;
    m_values.inside = row.set.inside;
    m_values.depth = row.set.depth;
    m_values.setNumber = QString::number(row.id);
}

NormalsStore::Set NormalsController::set() const
{
    return {m_values.three, m_values.six, m_values.inside, m_values.depth};
}

void NormalsController::nextNormals()
{
    NormalsStore *normals = store();
    if (!normals)
        return;
    // At the last set next() returns nothing, so the shown values stay as they are and changed()
    // is not emitted.
    if (const auto row = normals->next()) {
        fill(*row);
        emit changed();
    }
}

void NormalsController::previousNormals()
{
    NormalsStore *normals = store();
    if (!normals)
        return;
    // previous() stays on the first set, so at the start the same set is loaded again and
    // changed() is still emitted.
    if (const auto row = normals->previous()) {
        fill(*row);
        emit changed();
    }
}

void NormalsController::storeNewNormals()
{
    NormalsStore *normals = store();
    // A read-only register is left untouched without any message.
    if (!normals || m_data.readOnly())
        return;
    QString error;
    const auto id = normals->append(set(), &error);
    if (!id) {
        m_prompter.message(Prompter::Kind::Error, QStringLiteral("Die Messnormale konnten nicht gespeichert werden.\n\n") + error);
        return;
    }
    // The new Daten_ID becomes the brown set number; append also made it the store's current row,
    // so the arrows continue from it.
    m_values.setNumber = QString::number(*id);
    emit changed();
    m_prompter.message(Prompter::Kind::Information,
                       QStringLiteral("Messnormale gespeichert.\n\nDie braune Zahl unten können Sie sich als Kennung merken."));
}

void NormalsController::changeNormals()
{
    NormalsStore *normals = store();
    if (!normals || m_data.readOnly())
        return;
    QString error;
    // change() overwrites the store's current row: the one last loaded or appended, or the first
    // row when no position is held.
    const auto id = normals->change(set(), &error);
    if (!id) {
        m_prompter.message(Prompter::Kind::Error, QStringLiteral("Die Messnormale konnten nicht geändert werden.\n\n") + error);
        return;
    }
    m_values.setNumber = QString::number(*id);
    emit changed();
    m_prompter.message(Prompter::Kind::Information,
                       QStringLiteral("Messnormale geändert.\n\nDie braune Zahl unten können Sie sich als Kennung merken."));
}
