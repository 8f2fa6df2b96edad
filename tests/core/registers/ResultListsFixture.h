#pragma once

#include "base/ScriptedPort.h"
#include "base/StatusModel.h"
#include "library/RecordStore.h"
#include "output/CitationOutput.h"
#include "output/FormatLibrary.h"
#include "registers/Registers.h"
#include "registers/ResultList.h"
#include "registers/ResultLists.h"

#include <QObject>
#include <QTemporaryDir>

#include <memory>
#include <utility>

namespace zitavo::test {

// The result lists over a library, with what they stand on, wired as the program wires them:
// a format library whose active template is "[Title]", the citation output, the registers, and
// a list that stands in for the search's found list. Test classes derive from it and call
// buildLists() in init() and takeDown() in cleanup().
class ResultListsFixture : public QObject {
protected:
    // Takes the library's folder and its bound store and builds the lists over them; the port
    // starts with no answers and no messages.
    void buildLists(std::unique_ptr<QTemporaryDir> dir, std::unique_ptr<RecordStore> store)
    {
        m_dir = std::move(dir);
        m_store = std::move(store);
        m_formats = std::make_unique<FormatLibrary>();
        m_formats->setActiveTemplate(QStringLiteral("[Title]"));
        m_citations = std::make_unique<CitationOutput>(*m_formats, *m_store, m_status, m_port);
        m_registers = std::make_unique<Registers>(m_port, m_status);
        m_lists = std::make_unique<ResultLists>(*m_registers, *m_store, *m_citations, m_status, m_port);
        m_found = std::make_unique<ResultList>();
        m_lists->setFoundListAccess(ResultLists::accessTo(*m_found));
        m_port.clear();
    }

    // Everything goes, each part before what it stands on, the library's folder last.
    void takeDown()
    {
        m_lists.reset();
        m_found.reset();
        m_registers.reset();
        m_citations.reset();
        m_formats.reset();
        m_store.reset();
        m_dir.reset();
        m_port.clear();
    }

    std::unique_ptr<QTemporaryDir> m_dir;
    ScriptedPort m_port;
    StatusModel m_status;
    std::unique_ptr<RecordStore> m_store;
    std::unique_ptr<FormatLibrary> m_formats;
    std::unique_ptr<CitationOutput> m_citations;
    std::unique_ptr<Registers> m_registers;
    std::unique_ptr<ResultLists> m_lists;
    std::unique_ptr<ResultList> m_found;
};

} // namespace zitavo::test
