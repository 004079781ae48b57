#pragma once

#include "common/Prompter.h"

#include <QDate>
#include <QObject>
#include <QSqlQueryModel>
#include <functional>
#include <optional>

class RegisterData;

// The current selection of page "Druck - Prüfvorlage": the filtered, sorted list of instrument
// records built by "Prüfliste" or "Lagerortliste". The calibration bench picks its instruments
// from it; the printed lists and the exports read it.
class CurrentSelection final : public QObject {
    Q_OBJECT
public:
    enum class Kind { None, Pruefliste, Lagerortliste };
    enum class FilterKey { Kennung, Name2, Lagerort, Name1, Werkzeugname };

    // The box "Ordnen        und      Filtern ".
    struct Settings {
        FilterKey key = FilterKey::Kennung;
        QString value;
        bool sortKennung = true, sortLagerort = false, sortName2 = false, sortName1 = false;
        bool dateFilter = false;
        QDate date = QDate::currentDate();
    };

    CurrentSelection(RegisterData &data, Prompter &prompter, QObject *parent = nullptr);

    // The selection a command names: "Prüfliste" or "Lagerortliste" (any case); nothing, with the
    // message said, for another name.
    static std::optional<Kind> kindNamed(const QString &name, const std::function<void(const QString &)> &say);

    Settings &settings() { return m_settings; }
    const Settings &settings() const { return m_settings; }
    // Applies changed settings to the labels (and to what the test module shows).
    void settingsChanged();
    // The filter's key and text, set by the program (the bench's quick selection): the page
    // shows them.
    void setFilter(FilterKey key, const QString &value);
    // The filter's text as the user types it.
    void setFilterValue(const QString &value) { m_settings.value = value; }

    // Builds the selection; false when the statement fails (the selection is then closed).
    bool build(Kind kind);
    Kind kind() const { return m_kind; }
    QSqlQueryModel *model() { return &m_model; }
    // Number of rows, from a count query.
    int rowCount() const { return m_count; }
    QString statement() const { return m_statement; }
    // The values bound to the statement's parameters, in order.
    QVariantList values() const { return m_values; }

    // The instruments of the list as built, in its order, for their labels: Kennung,
    // Werkzeugname, Letzte-Prüfung, Intervall, Status. Empty while no list is built.
    QString labelStatement(QVariantList *values) const;

    // Labels and captions of the selection panel.
    QString keyLabel() const;                   // "Kennung:" label
    QString listLabel() const { return m_listLabel; }   // "............."
    QString countLabel() const { return m_countLabel; } // "....."
    QString pruefListeCaption() const { return QStringLiteral("Prüfliste"); }
    QString lagerortListeCaption() const { return m_lagerortCaption; }
    QString reportChoiceLabel() const { return m_reportLabel; }
    QString reportChoiceText() const { return m_reportText; }
    // What the test module shows for the date filter.
    QString testModuleDateLabel() const;
    bool refreshOptionVisible() const { return m_settings.dateFilter; }

    // The entries of the filter field (and of the quick selection): an empty entry, then the
    // values of the filter key.
    QStringList filterEntries() const;

signals:
    void built(Kind kind);
    void settingsApplied();
    // setFilter() changed the filter's key or text.
    void filterChanged();

private:
    QString sql(Kind kind, const Settings &settings, QVariantList *values, QString *countSql = nullptr) const;

    RegisterData &m_data;
    Prompter &m_prompter;
    Settings m_settings;
    Settings m_builtSettings; // the settings of the list as last built
    QSqlQueryModel m_model;
    Kind m_kind = Kind::None;
    int m_count = 0;
    QString m_statement = QStringLiteral("SELECT * FROM FILTERTA");
    QVariantList m_values;
    QString m_listLabel = QStringLiteral(".............");
    QString m_countLabel = QStringLiteral(".....");
    QString m_lagerortCaption = QStringLiteral("Lagerortliste");
    QString m_reportLabel = QStringLiteral("Zuerst Lagerortliste  oder Prüfliste erstellen");
    QString m_reportText = QStringLiteral("-------------");
};
