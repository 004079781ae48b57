#pragma once

#include "common/SettingsStore.h"

#include <QObject>

// The live settings of this run: what the program remembers per user (start database, backup
// folder and switches, last test module and its copy folder, the caliper test values, the
// inspector names, "Messweiten automatisch"). Pages show and change them through this object;
// code that acts on a setting asks it here, never a widget. It is read from the store at start
// and written back when the window closes, by the store's rules (SettingsStore).
class Settings final : public QObject {
    Q_OBJECT
public:
    explicit Settings(QObject *parent = nullptr) : QObject(parent) {}

    // Reads the per-user store (or `store`); every value is replaced and changed() is sent once.
    void load();
    void load(QSettings &store);
    // Writes every value to the per-user store (or `store`).
    void save() const;
    void save(QSettings &store) const;

    const StoredSettings &values() const { return m_values; }
    void setValues(const StoredSettings &values);

    QString startDatabase() const { return m_values.link; }                     // "Link"
    void setStartDatabase(const QString &path) { set(m_values.link, path); }
    QString backupFolder() const { return m_values.bacLink; }                   // "BacLink"
    void setBackupFolder(const QString &folder) { set(m_values.bacLink, folder); }
    bool openAtStart() const { return m_values.load; }                          // "Load"
    void setOpenAtStart(bool on) { set(m_values.load, on); }
    bool automaticBackup() const { return m_values.autoBac; }                   // "AutoBac"
    void setAutomaticBackup(bool on) { set(m_values.autoBac, on); }
    bool dateInBackupName() const { return m_values.bacDat; }                   // "BacDat"
    void setDateInBackupName(bool on) { set(m_values.bacDat, on); }
    QString lastTestModule() const { return m_values.pruefModul; }              // "PruefModul"
    void setLastTestModule(const QString &path) { set(m_values.pruefModul, path); }
    QString testModuleCopyFolder() const { return m_values.pruefModulBac; }     // "PruefModulBac"
    void setTestModuleCopyFolder(const QString &folder) { set(m_values.pruefModulBac, folder); }
    QString caliperInside() const { return m_values.msInnen; }                  // "MSINNEN"
    void setCaliperInside(const QString &text) { set(m_values.msInnen, text); }
    QString caliperDepth() const { return m_values.msTief; }                    // "MSTIEF"
    void setCaliperDepth(const QString &text) { set(m_values.msTief, text); }
    // The inspector names in list order (first entries repeated later are dropped when saved).
    QStringList inspectors() const { return m_values.inspectors; }
    void setInspectors(const QStringList &names) { set(m_values.inspectors, names); }
    // The text of the inspector name field; saved as the last inspector when not empty.
    QString inspectorField() const { return m_values.inspectorField; }
    void setInspectorField(const QString &text) { set(m_values.inspectorField, text); }
    bool automaticRanges() const { return m_values.autoFilter; }                // "AutoFilter"
    void setAutomaticRanges(bool on) { set(m_values.autoFilter, on); }
    // Deleting an instrument asks for a reason for the change log.
    bool askDeletionReason() const { return m_values.askReason; }               // "GrundFragen"
    void setAskDeletionReason(bool on) { set(m_values.askReason, on); }

signals:
    // A value changed (by a page, by the program or by loading).
    void changed();

private:
    template <typename T>
    void set(T &member, const T &value)
    {
        if (member == value)
            return;
        member = value;
        emit changed();
    }

    StoredSettings m_values;
};
