/*
 * Implements Prompter with blocking Qt dialogs parented to m_parent. A message box maps its kind
 * and button set onto Qt's, and maps the pressed button back onto Answer. The file, folder and
 * text dialogs turn a cancelled dialog into std::nullopt. qtFilters converts the alternating
 * name|pattern filter strings that callers pass into Qt's filter format before any file dialog
 * sees them.
 */
#include "common/ui/WidgetPrompter.h"

#include <QApplication>
#include <QFileDialog>
#include <QInputDialog>
#include <QMessageBox>

WidgetPrompter::WidgetPrompter(QWidget *parent) : m_parent(parent) {}

Prompter::Answer WidgetPrompter::message(Kind kind, const QString &text, Buttons buttons)
{
    // m_parent is a QPointer, so a deleted parent widget leaves the box without an owner.
    QMessageBox box(m_parent);
    switch (kind) {
    case Kind::Information: box.setIcon(QMessageBox::Information); box.setWindowTitle(QStringLiteral("Information")); break;
    case Kind::Warning: box.setIcon(QMessageBox::Warning); box.setWindowTitle(QStringLiteral("Warnung")); break;
    case Kind::Error: box.setIcon(QMessageBox::Critical); box.setWindowTitle(QStringLiteral("Fehler")); break;
    case Kind::Confirmation: box.setIcon(QMessageBox::Question); box.setWindowTitle(QStringLiteral("Bestätigen")); break;
    case Kind::Plain: box.setIcon(QMessageBox::NoIcon); box.setWindowTitle(QApplication::applicationName()); break;
    }
    box.setText(text);
    QMessageBox::StandardButtons standard;
    switch (buttons) {
    case Buttons::Ok: standard = QMessageBox::Ok; break;
    case Buttons::YesNo: standard = QMessageBox::Yes | QMessageBox::No; break;
    case Buttons::OkCancel: standard = QMessageBox::Ok | QMessageBox::Cancel; break;
    case Buttons::YesNoCancel: standard = QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel; break;
    case Buttons::Cancel: standard = QMessageBox::Cancel; break;
    case Buttons::YesOk: standard = QMessageBox::Yes | QMessageBox::Ok; break;
    case Buttons::YesAbort: standard = QMessageBox::Yes | QMessageBox::Abort; break;
    }
    box.setStandardButtons(standard);
    // exec() blocks until the box closes; any result without its own case becomes Answer::Closed.
    switch (box.exec()) {
    case QMessageBox::Ok: return Answer::Ok;
    case QMessageBox::Yes: return Answer::Yes;
    case QMessageBox::No: return Answer::No;
    case QMessageBox::Cancel: return Answer::Cancel;
    case QMessageBox::Abort: return Answer::Abort;
    default: return Answer::Closed;
    }
}

QString WidgetPrompter::qtFilters(const QString &pairs)
{
    // A string without '|' is taken to be in Qt's format already and is returned unchanged.
    if (!pairs.contains(QLatin1Char('|')))
        return pairs;
    const QStringList parts = pairs.split(QLatin1Char('|'));
    QStringList filters;
    // Parts are taken in pairs of name and patterns, and a trailing name without patterns is left
    // out. For example, "Register|*.czw;*.kbb|Alle|*.*" becomes "Register (*.czw *.kbb);;Alle
    // (*.*)".
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        QString patterns = parts[i + 1];
        patterns.replace(QLatin1Char(';'), QLatin1Char(' '));
        filters << QStringLiteral("%1 (%2)").arg(parts[i].trimmed(), patterns);
    }
    return filters.join(QStringLiteral(";;"));
}

std::optional<QString> WidgetPrompter::openFile(const QString &title, const QString &filters, const QString &start)
{
    const QString path = QFileDialog::getOpenFileName(m_parent, title, start, qtFilters(filters));
    // Qt's file dialogs return an empty string when cancelled, and that becomes nullopt; saveFile
    // and chooseFolder do the same.
    if (path.isEmpty())
        return std::nullopt;
    return path;
}

std::optional<QString> WidgetPrompter::saveFile(const QString &title, const QString &filters, const QString &start)
{
    const QString path = QFileDialog::getSaveFileName(m_parent, title, start, qtFilters(filters));
    if (path.isEmpty())
        return std::nullopt;
    return path;
}

std::optional<QString> WidgetPrompter::chooseFolder(const QString &title, const QString &start)
{
    const QString path = QFileDialog::getExistingDirectory(m_parent, title, start);
    if (path.isEmpty())
        return std::nullopt;
    return path;
}

std::optional<QString> WidgetPrompter::inputText(const QString &caption, const QString &prompt)
{
    bool ok = false;
    const QString text = QInputDialog::getText(m_parent, caption, prompt, QLineEdit::Normal, {}, &ok);
    // ok tells a cancel apart from an accepted empty entry, which is returned as an empty string.
    if (!ok)
        return std::nullopt;
    return text;
}

void WidgetPrompter::beep()
{
    QApplication::beep();
}
