#pragma once

#include <QWidget>

class CurrentSelection;
class PrintController;
class QLabel;
class QListWidget;
class QListWidgetItem;

// The report choice in the box "Messreferenz" of page "Druck - Prüfvorlage": the list
// "Druckauswahl" that "Liste drucken          " fills, and what the current selection is.
class ReportChoiceBox final : public QWidget {
    Q_OBJECT
public:
    explicit ReportChoiceBox(QWidget *parent = nullptr);

    void bind(PrintController *controller, CurrentSelection *selection);
    QListWidget *reportList() const { return m_list; }
    QLabel *hintLabel() const { return m_hint; }
    QLabel *selectionLabel() const { return m_selectionText; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void refresh();
    void choose(QListWidgetItem *item);

    PrintController *m_controller = nullptr;
    CurrentSelection *m_selection = nullptr;
    QListWidget *m_list;
    QLabel *m_hint;
    QLabel *m_selectionText;
};
