#pragma once

#include "common/Prompter.h"

#include <QPointer>
#include <QWidget>

// The real prompter: modal Qt dialogs over the main window.
class WidgetPrompter final : public Prompter {
public:
    explicit WidgetPrompter(QWidget *parent = nullptr);
    void setParentWidget(QWidget *parent) { m_parent = parent; }

    Answer message(Kind kind, const QString &text, Buttons buttons = Buttons::Ok) override;
    std::optional<QString> openFile(const QString &title, const QString &filters,
                                    const QString &start = {}) override;
    std::optional<QString> saveFile(const QString &title, const QString &filters, const QString &start = {}) override;
    std::optional<QString> chooseFolder(const QString &title, const QString &start = {}) override;
    std::optional<QString> inputText(const QString &caption, const QString &prompt) override;
    void beep() override;

    // "A|*.x|B|*.y" (filter names and patterns alternating) as a Qt filter list "A (*.x);;B (*.y)".
    static QString qtFilters(const QString &pairs);

private:
    QPointer<QWidget> m_parent;
};
