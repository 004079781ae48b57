#pragma once

#include "common/Prompter.h"
#include "instruments/InstrumentHistory.h"

#include <QObject>

class RegisterData;

// The "Verlauf" of the current instrument: its history, the interval advice and "Intervall
// übernehmen", which asks before it stores the advised interval; the advice alone never changes
// an interval.
class HistoryController final : public QObject {
    Q_OBJECT
public:
    HistoryController(RegisterData &data, Prompter &prompter, QObject *parent = nullptr);

    // Reads the history of the instrument with this identifier; false (with a message) when it
    // cannot be read or there is no such instrument.
    bool show(const QString &identifier);

    const InstrumentHistory &history() const { return m_history; }
    const IntervalAdvice::Advice &advice() const { return m_advice; }
    std::optional<QDate> advisedNextDate() const { return m_history.advisedNextDate(m_advice); }
    // The advice as one text: "Empfohlenes Prüfintervall: N Monate" and the reasons, or why
    // there is none.
    QString adviceText() const;

    // "Bild speichern": the page writes the chart and passes whether that worked; a failure is
    // said here. Returns `written`.
    bool chartSaved(bool written, const QString &path);

    // "Intervall übernehmen": asks, then stores the advised interval.
    void takeOverInterval();

    // The settings the advice is computed with (the installation's unless a test sets them).
    void setSettings(const IntervalAdvice::Settings &settings) { m_settings = settings; }

signals:
    void changed();
    // The stored interval of an instrument changed (refresh the overview).
    void intervalChanged();

private:
    RegisterData &m_data;
    Prompter &m_prompter;
    IntervalAdvice::Settings m_settings;
    InstrumentHistory m_history;
    IntervalAdvice::Advice m_advice;
};
