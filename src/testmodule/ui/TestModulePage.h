#pragma once

#include "common/PageId.h"

#include <QWidget>

class QCheckBox;
class QComboBox;
class QDateEdit;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QSqlQueryModel;
class QTabWidget;
class QTableView;
class TestModuleController;

// Page "Prüfmodulverwaltung": the calibration bench, the references, the module management with
// its record list, and the statistics.
class TestModulePage final : public QWidget {
    Q_OBJECT
public:
    explicit TestModulePage(QWidget *parent = nullptr);

    // Connects the module tabs to their controller; `addresses` is the register's address list
    // the client address is chosen from.
    void bind(TestModuleController *controller, QSqlQueryModel *addresses);
    void showControllerTab(int tab);
    // The log of the bulk register update on "Prüfmodul Tools   ".
    QPlainTextEdit *updateLog() const { return m_updateLog; }

    QTabWidget *tabs() const { return m_tabs; }
    QTabWidget *moduleTabs() const { return m_moduleTabs; }
    void showTab(TestModuleTab tab);
    // Puts a sub-page's content into its tab.
    void setTabContent(TestModuleTab tab, QWidget *content);
    // Room on the bench tab for the calibration bench.
    QWidget *benchArea() const { return m_benchArea; }

    QDateEdit *testDate() const { return m_testDate; }
    QComboBox *inspectorName() const { return m_inspectorName; }
    QLineEdit *backupFolder() const { return m_backupFolder; }
    QTableView *recordGrid() const { return m_records; }
    QTableView *referenceGrid() const { return m_references; }
    QTableView *addressGrid() const { return m_addresses; }
    QCheckBox *writeProtectBox() const { return m_writeProtect; }
    QCheckBox *avoidDoubleClickBox() const { return m_avoidDoubleClick; }
    QComboBox *identifierFilter() const { return m_identifierFilter; }
    QComboBox *resultFilter() const { return m_resultFilter; }
    QLabel *stateLabel() const { return m_state; }
    QLabel *protocolLabel() const { return m_protocol; }
    QLabel *databaseLabel() const { return m_database; }
    QLabel *copyResultLabel() const { return m_copyResult; }
    QLabel *identifierCountLabel() const { return m_identifierCount; }
    QPushButton *button(const QString &caption) const;
    // The row of the register's address list chosen as client address, or -1.
    int selectedAddressRow() const;

signals:
    void toAddressesRequested();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void refresh();

    TestModuleController *m_controller = nullptr;
    QTabWidget *m_tabs;
    QTabWidget *m_moduleTabs;
    QWidget *m_benchArea;
    QDateEdit *m_testDate;
    QComboBox *m_inspectorName;
    QLineEdit *m_backupFolder;
    QLabel *m_protocol;
    QLabel *m_state;
    QLabel *m_database;
    QLabel *m_referencePath;
    QLabel *m_copyResult;
    QLabel *m_updated;
    QLabel *m_identifierCount;
    QTableView *m_records;
    QTableView *m_references;
    QTableView *m_addresses;
    QCheckBox *m_writeProtect;
    QCheckBox *m_avoidDoubleClick;
    QComboBox *m_identifierFilter;
    QComboBox *m_resultFilter;
    QGroupBox *m_client;
    QList<QLineEdit *> m_clientFields;
    QPlainTextEdit *m_updateLog;
};
