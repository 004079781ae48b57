#pragma once

#include <QSqlError>
#include <QSqlQuery>
#include <QTest>

// For a test's own statements: fails the test with the engine's text when the statement fails.
#define QVERIFY_SQL(query, expression) QVERIFY2((query).expression, qPrintable((query).lastError().text()))
