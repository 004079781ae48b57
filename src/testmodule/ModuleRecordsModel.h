#pragma once

#include <QSqlDatabase>
#include "db/CheckedQueryModel.h"

// The record list of the open module: the calibration records, all of them or those of an
// identifier or result filter. Editable in place while not write-protected ("Schreibschutz").
class ModuleRecordsModel final : public CheckedQueryModel {
    Q_OBJECT
public:
    enum class Filter { All, Identifier, Result };

    explicit ModuleRecordsModel(QObject *parent = nullptr) : CheckedQueryModel(parent) {}

    // Shows every record ("Select *   FROM  Kalibrierliste").
    bool showAll(QSqlDatabase db);
    // The records whose Kennung begins with `prefix` (ignoring case), ordered by Kennung.
    bool showIdentifier(QSqlDatabase db, const QString &prefix);
    // The records whose Ergebnis begins with `result` (ignoring case).
    bool showResult(QSqlDatabase db, const QString &result);
    bool refresh();
    void release();
    Filter filter() const { return m_filter; }
    QString filterText() const { return m_text; }
    // The IDKB of a row.
    int idAt(int row) const;

    bool writeProtected() const { return m_writeProtected; }
    void setWriteProtected(bool on) { m_writeProtected = on; }

    Qt::ItemFlags flags(const QModelIndex &index) const override;
    // The test date (Datum, stored as ISO text) shows and is edited as German date and time; an
    // edit that is not a date is refused.
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role = Qt::EditRole) override;

signals:
    // An edit was refused or could not be stored: the German message for the user.
    void storeFailed(const QString &message);

private:
    bool run(QSqlDatabase db, Filter filter, const QString &text);

    QSqlDatabase m_db;
    Filter m_filter = Filter::All;
    QString m_text;
    bool m_writeProtected = true;
};
