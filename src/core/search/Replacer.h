#pragma once

#include "search/SearchOutcome.h"

namespace zitavo {

class BusyLoop;
class RecordEditor;
class RecordStore;
class Registers;
class SearchController;
class StatusModel;
class UserPort;

// The replace of the search window: in every record that the search criteria select, each
// occurrence of the search text in each chosen field is replaced, left to right, in the record
// form; the save rules decide per record when the next find leaves it. `replaceAll` saves
// without asking, inside one batch transaction.
class Replacer {
public:
    Replacer(SearchController &search, RecordStore &store, RecordEditor &editor, StatusModel &status, UserPort &port);

    // The registers fed after each step; none (the default) feeds nothing.
    void setRegisters(Registers *registers) { m_registers = registers; }

    // `Replace_Button` "Replace now".
    SearchOutcome runReplace();
    // `Replace_All` "Replace all": "Ask befor saving" off, then runReplace.
    SearchOutcome replaceAll();
    // The records the last replace found.
    int foundCount() const { return m_foundCount; }

private:
    SearchOutcome walkRecords();
    SearchOutcome fail(BusyLoop *loop);
    void feedRegisters();

    SearchController &m_search;
    RecordStore &m_store;
    RecordEditor &m_editor;
    StatusModel &m_status;
    UserPort &m_port;
    Registers *m_registers = nullptr;
    int m_foundCount = 0;
};

} // namespace zitavo
