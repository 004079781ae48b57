#pragma once

// The seven pages of the main window, in tab order, and the sub-pages that page jumps target.
enum class PageId { Info = 0, MasterData = 1, Settings = 2, InstrumentEdit = 3, Overview = 4, Print = 5, TestModule = 6 };

// Sub-pages of "Datenspeicher", in tab order.
enum class MasterDataTab { Persons = 0, StoragePlaces, Kinds, States, Ranges, Addresses, Users };

// Sub-pages of "Prüfmodulverwaltung", in tab order.
enum class TestModuleTab { Bench = 0, References, Module, Statistics };
