#include "instruments/OverviewController.h"

#include "common/DateText.h"
#include "instruments/DueDateRule.h"
#include "instruments/InstrumentStore.h"
#include "instruments/RangeList.h"
#include "register/RegisterData.h"

#include <QSqlQuery>

OverviewController::OverviewController(RegisterData &data, RangeList &ranges, Session &session, Prompter &prompter,
                                       QObject *parent)
    : QObject(parent), m_data(data), m_ranges(ranges), m_session(session), m_prompter(prompter)
{
    connect(&m_data, &RegisterData::dataSetsOpened, this, [this] {
        model()->setReadOnly(m_data.readOnly());
        model()->setColouring(m_colouring, m_reference);
        m_countText = QStringLiteral("Anzahl  %1").arg(model()->rowCount());
        setCurrentRow(model()->rowCount() > 0 ? 0 : -1);
    });
    connect(&m_data, &RegisterData::aboutToClose, this, [this] { reset(); });
    connect(&m_session, &Session::rightsChanged, this, [this] { model()->setReadOnly(m_data.readOnly()); });
}

OverviewModel *OverviewController::model() const
{
    return m_data.overview();
}

bool OverviewController::mayChange() const
{
    return m_data.dataSetsOpen() && !m_data.readOnly();
}

void OverviewController::reset()
{
    m_currentRow = -1;
    m_details = Details{};
    m_picture.clear();
    m_unlocked = {false, false, false};
    m_dateMode = false;
    emit changed();
}

void OverviewController::setSorted(bool on)
{
    m_sorted = on;
    search();
}

void OverviewController::search()
{
    if (!m_data.dataSetsOpen())
        return;
    OverviewModel::Search s;
    s.text = m_searchText;
    s.byName = m_byName;
    s.sorted = m_sorted;
    model()->open(m_data.db(), s);
    model()->setReadOnly(m_data.readOnly());
    m_countText = QStringLiteral("Anzahl  %1").arg(model()->rowCount());
    setCurrentRow(model()->rowCount() > 0 ? 0 : -1);
}

QStringList OverviewController::searchList() const
{
    QStringList list{QString()};
    if (!m_data.dataSetsOpen())
        return list;
    QSqlQuery q(m_data.db());
    q.exec(QStringLiteral("SELECT Werkzeugname, Typ FROM Werkzeug"));
    while (q.next())
        list << q.value(m_byName ? 0 : 1).toString();
    return list;
}

void OverviewController::setColouring(bool on)
{
    m_colouring = on;
    model()->setColouring(on, m_reference);
    emit changed();
}

void OverviewController::setReferenceDate(const QDate &date)
{
    m_reference = date;
    model()->setColouring(m_colouring, m_reference);
    emit changed();
}

bool OverviewController::writeProtected() const
{
    return model()->writeProtected();
}

void OverviewController::setWriteProtected(bool on)
{
    model()->setWriteProtected(on);
    emit changed();
}

void OverviewController::setCurrentRow(int row)
{
    m_currentRow = row;
    loadDetails();
    emit changed();
}

void OverviewController::loadDetails()
{
    m_details = Details{};
    m_picture.clear();
    const int id = model()->idAt(m_currentRow);
    if (id < 0 || !m_data.dataSetsOpen())
        return;
    QSqlQuery q(m_data.db());
    q.prepare(QStringLiteral(
        "SELECT v.Kennung, v.Bemerkung, v.Anwender, v.ID_Adresse, v.Typ, v.Lagerort, v.Status, v.[Prüfschritte], "
        "v.[Erste-Prüfung], v.[Letzte-Prüfung], v.Intervall, "
        "n.[Name 1], n.[Name 2], n.Personalnummer, a.Name, w.Werkzeugname, w.Typ, l.Lagerort, l.Lagerfach, z.Zustand, "
        "p.Messbereich, p.Toleranz, p.[Prüfwert 1], p.[Prüfwert 2], p.[Prüfwert 3], p.[Prüfwert 4], p.[Prüfwert 5], "
        "p.[Prüfwert 6], p.[Prüfwert 7], p.[Prüfwert 8], p.[Prüfwert 9], p.[Prüfwert 10], b.Bild "
        "FROM Verwaltung v "
        "LEFT JOIN Namen n ON n.ID_Namen = v.Anwender LEFT JOIN Adressen a ON a.Adressen_inc = v.ID_Adresse "
        "LEFT JOIN Werkzeug w ON w.ID_Werkzeug = v.Typ LEFT JOIN Lagerort l ON l.ID_Lagerort = v.Lagerort "
        "LEFT JOIN Zustand z ON z.ID_Zustand = v.Status LEFT JOIN [Prüfwerte] p ON p.ID_Messwerte = v.[Prüfschritte] "
        "LEFT JOIN Bilder b ON b.ID_Bilder = v.Bild "
        "WHERE v.ID_Verwaltung = ?"));
    q.addBindValue(id);
    if (!q.exec() || !q.next())
        return;
    auto text = [&q](int i) { return q.value(i).toString(); };
    auto number = [&q](int i) { return q.value(i).isNull() ? -1 : q.value(i).toInt(); };
    Details &d = m_details;
    d.id = id;
    d.identifier = text(0);
    d.remark = text(1);
    d.holderId = number(2);
    d.addressId = number(3);
    d.kindId = number(4);
    d.placeId = number(5);
    d.stateId = number(6);
    d.rangeId = number(7);
    d.firstInspection = text(8);
    d.lastInspection = text(9);
    d.interval = q.value(10);
    d.holderFirst = text(11);
    d.holderSecond = text(12);
    d.staffNumber = text(13);
    d.addressName = text(14);
    d.kindName = text(15);
    d.kindCode = text(16);
    d.place = text(17);
    d.compartment = text(18);
    d.state = text(19);
    d.range = text(20);
    d.tolerance = text(21);
    for (int i = 0; i < 10; ++i)
        d.values[static_cast<size_t>(i)] = text(22 + i);
    d.warning = DueDateRule::warning(d.lastInspection, d.interval, q.value(6), QDate::currentDate());
    if (m_pictureShown)
        m_picture = q.value(32).toByteArray();
}

void OverviewController::identifierClicked()
{
    m_prompter.message(Prompter::Kind::Warning,
                       QStringLiteral("Achtung\n\nÄndern Sie die Kennung nur im Notfall.\n\nDas Zahlenformat wird hier nicht "
                                      "überprüft.\n\nFalls Sie dieses nicht beachten, kann das\nProgramm das Werkzeug nicht "
                                      "ordnungsgemäß\nFiltern und Sortieren.\n\nDas Format\n\nz. B.\n\nMessschieber 0002\n\nMS 0002"));
}

Lamp OverviewController::lamp(Group group) const
{
    if (group == Group::Calibration && m_dateMode)
        return Lamp::Blue;
    return groupUnlocked(group) ? Lamp::Green : Lamp::Off;
}

void OverviewController::toggleLock(Group group)
{
    if (m_data.readOnly())
        return;
    const int i = static_cast<int>(group);
    if (!m_unlocked[i] && group == Group::Calibration)
        m_prompter.message(Prompter::Kind::Warning,
                           QStringLiteral("Achtung das Ändern der Prüfwerte und des Messbereichs wirkt sich auf \n"
                                          "alle Messmittel mit den gleichen Prüfschritten aus."));
    m_unlocked[i] = !m_unlocked[i];
    emit changed();
}

QVector<OverviewController::Item> OverviewController::items(const QString &sql, const QVariantList &values) const
{
    QVector<Item> list;
    if (!m_data.dataSetsOpen())
        return list;
    QSqlQuery q(m_data.db());
    q.setForwardOnly(true);
    q.prepare(sql);
    for (const QVariant &v : values)
        q.addBindValue(v);
    if (!q.exec())
        return list;
    while (q.next())
        list.append({q.value(0).toInt(), q.value(1).toString()});
    return list;
}

QVector<OverviewController::Item> OverviewController::holdersByFirstName() const
{
    return items(QStringLiteral("SELECT ID_Namen, [Name 1] FROM Namen ORDER BY [Name 2] COLLATE DE"));
}

QVector<OverviewController::Item> OverviewController::holdersBySecondName(bool narrowed) const
{
    if (narrowed && m_details.holderId >= 0)
        return items(QStringLiteral("SELECT ID_Namen, [Name 2] FROM Namen WHERE [Name 1] = ? ORDER BY [Name 2] COLLATE DE"),
                     {m_details.holderFirst});
    return items(QStringLiteral("SELECT ID_Namen, [Name 2] FROM Namen ORDER BY [Name 2] COLLATE DE"));
}

QVector<OverviewController::Item> OverviewController::addresses() const
{
    return items(QStringLiteral("SELECT Adressen_inc, Name FROM Adressen"));
}

QVector<OverviewController::Item> OverviewController::kinds() const
{
    return items(QStringLiteral("SELECT ID_Werkzeug, Werkzeugname FROM Werkzeug"));
}

QVector<OverviewController::Item> OverviewController::places() const
{
    return items(QStringLiteral("SELECT ID_Lagerort, Lagerort FROM Lagerort ORDER BY Lagerort COLLATE DE"));
}

QVector<OverviewController::Item> OverviewController::compartments() const
{
    return items(QStringLiteral("SELECT ID_Lagerort, Lagerfach FROM Lagerort WHERE Lagerort = ? ORDER BY Lagerfach COLLATE DE"),
                 {m_details.place});
}

QVector<OverviewController::Item> OverviewController::states() const
{
    return items(QStringLiteral("SELECT ID_Zustand, Zustand FROM Zustand"));
}

bool OverviewController::store(const QString &column, const QVariant &value)
{
    if (!mayChange() || m_details.id < 0)
        return false;
    QString error;
    if (!InstrumentStore(m_data.db()).setValue(m_details.id, column, value, &error)) {
        m_prompter.message(Prompter::Kind::Error, error);
        return false;
    }
    model()->refreshRow(m_currentRow);
    loadDetails();
    emit changed();
    return true;
}

void OverviewController::setHolder(int id) { store(QStringLiteral("Anwender"), id); }
void OverviewController::setAddress(int id) { store(QStringLiteral("ID_Adresse"), id); }
void OverviewController::setKind(int id) { store(QStringLiteral("Typ"), id); }
void OverviewController::setPlace(int id) { store(QStringLiteral("Lagerort"), id); }
void OverviewController::setState(int id) { store(QStringLiteral("Status"), id); }
void OverviewController::setRange(int id) { store(QStringLiteral("Prüfschritte"), id); }
void OverviewController::setInterval(int months) { store(QStringLiteral("Intervall"), months); }
void OverviewController::setRemark(const QString &text) { store(QStringLiteral("Bemerkung"), text); }
void OverviewController::setIdentifier(const QString &text) { store(QStringLiteral("Kennung"), text); }

void OverviewController::toggleDateMode()
{
    if (!m_dateMode && m_data.readOnly())
        return;
    m_dateMode = !m_dateMode;
    // Leaving the date mode leaves the calibration group locked, whatever it was before.
    if (!m_dateMode)
        m_unlocked[static_cast<int>(Group::Calibration)] = false;
    emit changed();
}

void OverviewController::storeLastInspection(const QDate &date)
{
    if (m_dateMode)
        store(QStringLiteral("Letzte-Prüfung"), DateText::format(date));
}

void OverviewController::storeFirstInspection(const QDate &date)
{
    if (!m_dateMode)
        return;
    const auto answer = m_prompter.message(Prompter::Kind::Warning, QStringLiteral("Möchten Sie wirklich erste Prüfung ändern?"),
                                           Prompter::Buttons::YesNo);
    if (answer == Prompter::Answer::Yes)
        store(QStringLiteral("Erste-Prüfung"), DateText::format(date));
}

void OverviewController::setPictureShown(bool on)
{
    m_pictureShown = on;
    loadDetails();
    emit changed();
}
