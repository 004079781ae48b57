#pragma once

#include <QComboBox>
#include <QVector>

// A look-up list: entries of (identifier, text). It asks for fresh entries each time it is
// entered and reports the identifier of the entry the user chose.
class LookupCombo final : public QComboBox {
    Q_OBJECT
public:
    explicit LookupCombo(const QString &accessibleName, QWidget *parent = nullptr);

    void setEntries(const QVector<QPair<int, QString>> &entries);
    // Shows the entry with this identifier, or `fallback` when there is none.
    void showId(int id, const QString &fallback);

signals:
    void entered();
    void chosen(int id);

protected:
    void focusInEvent(QFocusEvent *event) override;
    void showPopup() override;
};
