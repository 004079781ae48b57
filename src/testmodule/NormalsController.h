#pragma once

#include "common/Prompter.h"
#include "testmodule/NormalsStore.h"

#include <QObject>
#include <QString>
#include <array>
#include <memory>

class RegisterData;

// Group "Normale" and group "Messschieber Form A1    (C + D)" of the bench: alternative
// normals for three or six points, the caliper's identifier prefix and its inside and depth
// values, and the sets of them stored in the register ("<", ">", "+  Neu", "Ändern").
// Nothing is written anywhere except by "+  Neu" and "Ändern".
class NormalsController final : public QObject {
    Q_OBJECT
public:
    struct Values {
        std::array<QString, 3> three{QStringLiteral("11"), QStringLiteral("21"), QStringLiteral("31")};
        std::array<QString, 6> six{QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3"),
                                   QStringLiteral("4"), QStringLiteral("5"), QStringLiteral("6")};
        bool apply = false;
        QString caliperPrefix = QStringLiteral("MS");
        QString inside = QStringLiteral("20");
        QString depth = QStringLiteral("41,2");
        bool caliperApply = false;
        QString setNumber; // the brown number: Daten_ID of the set last loaded or stored
    };

    NormalsController(RegisterData &data, Prompter &prompter, QObject *parent = nullptr);
    ~NormalsController() override;

    const Values &values() const { return m_values; }
    // Whether the identifier belongs to a caliper (starts with the prefix, ignoring case).
    bool isCaliper(const QString &identifier) const;

    void setNormalThree(int index, const QString &text);
    void setNormalSix(int index, const QString &text);
    void setNormalsApply(bool on);
    void setCaliperPrefix(const QString &text);
    void setCaliperInside(const QString &text);
    void setCaliperDepth(const QString &text);
    void setCaliperApply(bool on);
    void nextNormals();     // forward arrow
    void previousNormals(); // backward arrow
    void storeNewNormals(); // "+  Neu"
    void changeNormals();   // "Ändern"

signals:
    void changed();

private:
    NormalsStore *store();
    void fill(const NormalsStore::Row &row);
    NormalsStore::Set set() const;

    RegisterData &m_data;
    Prompter &m_prompter;
    std::unique_ptr<NormalsStore> m_store;
    Values m_values;
};
