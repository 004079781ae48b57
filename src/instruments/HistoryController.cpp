/*
 * Holds one instrument's loaded history and the advice computed from it, using settings read once
 * at construction. show() must run first. It resets both, loads, and computes the advice only on
 * success, so after a failure the other methods see an empty history. takeOverInterval() stores
 * the advised months through InstrumentStore only when there is advice, the interval differs, the
 * register is writable and the answer is Yes. It then updates the cached history.
 */
#include "instruments/HistoryController.h"

#include "instruments/InstrumentStore.h"
#include "register/RegisterData.h"

HistoryController::HistoryController(RegisterData &data, Prompter &prompter, QObject *parent)
    : QObject(parent), m_data(data), m_prompter(prompter), m_settings(IntervalAdvice::Settings::load())
{
}

bool HistoryController::show(const QString &identifier)
{
    // Both are reset before loading, so a failed load leaves nothing of the previously shown
    // instrument.
    m_history = InstrumentHistory();
    m_advice = IntervalAdvice::Advice();
    bool ok = false;
    switch (m_history.load(m_data.db(), identifier)) {
    case InstrumentHistory::Load::Loaded:
        ok = true;
        m_advice = m_history.advice(m_settings);
        break;
    case InstrumentHistory::Load::Unknown:
        m_prompter.message(Prompter::Kind::Warning, QStringLiteral("Die Kennung %1 gibt es im Verzeichnis nicht.").arg(identifier));
        break;
    case InstrumentHistory::Load::ReadFailed:
        m_prompter.message(Prompter::Kind::Error,
                           QStringLiteral("Die Kalibrierhistorie von %1 kann nicht gelesen werden.").arg(identifier));
        break;
    }
    // changed is emitted on every outcome, so views also redraw to the empty state after a
    // failure.
    emit changed();
    return ok;
}

QString HistoryController::adviceText() const
{
    // With no calibrations, which includes after a failed show(), only this explanation is
    // returned and no reasons follow.
    if (m_history.calibrations().isEmpty())
        return QStringLiteral("Für %1 gibt es noch keine Kalibrierung in der Historie; eine Empfehlung ist nicht möglich.")
            .arg(m_history.identifier());
    QStringList lines;
    lines << (m_advice.months ? QStringLiteral("Empfohlenes Prüfintervall: %1 Monate").arg(*m_advice.months)
                              : QStringLiteral("Keine Empfehlung für %1.").arg(m_history.identifier()));
    lines << m_advice.reasons;
    return lines.join(QLatin1Char('\n'));
}

bool HistoryController::chartSaved(bool written, const QString &path)
{
    if (!written)
        m_prompter.message(Prompter::Kind::Error, QStringLiteral("Das Bild kann nicht geschrieben werden:\n%1").arg(path));
    return written;
}

void HistoryController::takeOverInterval()
{
    if (!m_advice.months) {
        m_prompter.message(Prompter::Kind::Information, QStringLiteral("Für dieses Messmittel gibt es keine Empfehlung."));
        return;
    }
    // from is the interval the history was loaded with, and it is passed to the store together
    // with to; a ChangedMeanwhile result gets its own message below.
    const int from = m_history.interval();
    const int to = *m_advice.months;
    if (from == to) {
        m_prompter.message(Prompter::Kind::Information,
                           QStringLiteral("Das Prüfintervall von %1 ist schon %2.")
                               .arg(m_history.identifier(), to == 1 ? QStringLiteral("1 Monat") : QStringLiteral("%1 Monate").arg(to)));
        return;
    }
    if (m_data.readOnly()) {
        m_prompter.message(Prompter::Kind::Warning, QStringLiteral("Die Messmittel-Datenbank ist schreibgeschützt."));
        return;
    }
    // Any answer other than Yes leaves the stored interval as it is.
    if (m_prompter.message(Prompter::Kind::Confirmation,
                           QStringLiteral("Prüfintervall von %1 von %2 auf %3 ändern?")
                               .arg(m_history.identifier())
                               .arg(from)
                               .arg(to == 1 ? QStringLiteral("1 Monat") : QStringLiteral("%1 Monate").arg(to)),
                           Prompter::Buttons::YesNo)
        != Prompter::Answer::Yes)
        return;
    QString error;
    const InstrumentStore::Update stored = InstrumentStore(m_data.db()).takeOverInterval(m_history.identifier(), from, to, &error);
    if (stored != InstrumentStore::Update::Stored) {
        // For ChangedMeanwhile, the store's error text is replaced by a fixed explanation; other
        // failures show whatever text the store set.
        if (stored == InstrumentStore::Update::ChangedMeanwhile)
            error = QStringLiteral("Das Prüfintervall wurde inzwischen geändert.");
        m_prompter.message(Prompter::Kind::Error, QStringLiteral("Das Prüfintervall wurde nicht gespeichert.\n") + error);
        return;
    }
    // The cached history takes the new interval, so a second call finds from == to.
    // intervalChanged lets the overview reload, and changed then redraws this page.
    m_history.setInterval(to);
    emit intervalChanged();
    emit changed();
}
