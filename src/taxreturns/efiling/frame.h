#pragma once
// The frame every e-filing file is written through: a return's envelope for the tax
// authority, or another kind of document (the pension insurer's M-4 packet).
//
// An export, in order: refuse a path that names the program's open data (the database,
// its -wal, -shm or -journal, also through a link), any database file, or a file in a data
// folder another copy of the program works on; read the company record; read the
// document's row (none: "Nisem našel podatkov za pripravo datoteke"); run every check of
// the document before anything is created; ask before an existing file is replaced (and
// then read the company, the row and the checks again when anything was saved while the
// clerk was asked); create the document in a temporary file; write its tree; close it,
// checked against the schema the program ships for it; put it in place. A document that
// checks its rows as it writes them (so reading them once) is written before the
// question instead, and written again when anything was saved meanwhile: the clerk is
// asked only about a file that will go in place. The old file goes only when the new
// one is in place; any failure leaves it as it was and no temporary file.
//
// A return's tree is the envelope (header with the taxpayer block, empty signatures,
// body with an empty body content, "REK", the return element), the common head of the
// return element and the return's own body, given through ReturnFile. The file is
// written from one read transaction (one consistent picture of the tables, begun after
// the question, holding up no other copy's writer); nothing is held while the clerk is
// asked, and nothing is written into the tables.

#include "data/tables.h"
#include "platform/xml/xmlwriter.h"
#include "taxreturns/efiling/namespaces.h"

#include <QString>
#include <QStringList>

namespace mz {
class Store;
}

namespace taxreturns::efiling {

// What the export says to the clerk.
struct Notice {
    enum Kind { Plain, Information, Warning };
    QString caption;
    QString text; // "|" starts a new line
    Kind kind = Plain;
};

// What the export asks the clerk while it runs.
class ExportEvents {
public:
    virtual ~ExportEvents() = default;
    // A file is at the path: may the new one replace it?
    virtual bool confirmReplace(const QString &path) = 0;
};

// What the frame hands to a return's body.
struct ExportContext {
    mz::xml::XmlWriter &xml;
    mz::Store &store;
    const PODJETJE &company;
    const Namespaces &ns;
};

// One return's particulars.
class ReturnFile {
public:
    virtual ~ReturnFile() = default;
    // "REK1": the messages say "Podatki REK1 (REK1)".
    virtual QString label() const = 0;
    // "REK_1" or "REK_2", inside "Envelope" > "body" > "REK".
    virtual QString returnElement() const = 0;
    // The "xmlns" of "Envelope": the return's schema.
    virtual QString returnNamespace(const Namespaces &ns) const = 0;
    // Reads the return's row; false when there is none.
    virtual bool readRow(mz::Store &store) = 0;
    // Every check of the return, run before the file is created: the notice that
    // stops the export, or an empty caption and text when the return can be written.
    virtual Notice check(mz::Store &store, const PODJETJE &company) { return {}; }
    // The return's income-type text; the head takes its first four characters.
    virtual QString incomeType() const = 0;
    // REK-1's taxpayer block also holds "edp:invalidskoPodjetje" and "edp:activityCode".
    virtual bool activityInTaxpayer() const { return false; }
    virtual bool disabledWorkersCompany() const { return false; }
    // Writes the rest of the return element and what follows it; the return element
    // is open. Whatever is left open is closed by the frame. A return that checks its
    // rows as it writes them (checksAsItWrites) answers the notice that stops the
    // export, the file then given up; else nothing.
    virtual Notice writeBody(ExportContext &c) = 0;
    // Whether writeBody() checks rows too: the file is then written before the clerk is
    // asked about replacing one (XmlDocument::checksAsItWrites).
    virtual bool checksAsItWrites() const { return false; }
};

// One kind of e-filing document: what the frame's common steps need of it.
class XmlDocument {
public:
    virtual ~XmlDocument() = default;
    // "REK1", "M4": the messages say "Podatki M4 (M4)".
    virtual QString label() const = 0;
    // The URI whose last part names the schema the program may ship for the document.
    virtual QString schemaUri() const = 0;
    // Reads the document's row; false when there is none.
    virtual bool readRow(mz::Store &store) = 0;
    // Every check of the document, run before the file is created: the notice that
    // stops the export, or an empty caption and text when it can be written.
    virtual Notice check(mz::Store &store, const PODJETJE &company) = 0;
    // Writes the tree into the created file; whatever is left open is closed by the frame.
    // A document that checks its rows as it writes them (reading them once) answers the
    // notice that stops the export, the file then given up; else nothing.
    virtual Notice write(mz::xml::XmlWriter &xml, mz::Store &store, const PODJETJE &company) = 0;
    // Whether write() checks rows too: the file is then written before the clerk is
    // asked about replacing one.
    virtual bool checksAsItWrites() const { return false; }
};

struct ExportResult {
    enum Outcome {
        Written,  // the file is in place
        NotFound, // the return's row is missing
        Refused,  // a check of the return stopped it
        Declined, // the clerk kept the existing file
        Failed,   // the file could not be made, written or checked
    };
    Outcome outcome = Failed;
    Notice notice;            // shown to the clerk (nothing for Declined)
    QStringList schemaErrors; // the schema check's first errors
};

// Runs the export of `doc` into the file at `path`.
ExportResult exportDocument(mz::Store &store, XmlDocument &doc, const QString &path, ExportEvents &events);
// Runs the export of the return `ret`, in its envelope, into the file at `path`.
ExportResult exportReturn(mz::Store &store, ReturnFile &ret, const QString &path, const Namespaces &ns,
                          ExportEvents &events);

// The taxpayer type the header carries: as stored, but a natural person with an
// activity ("FOD") files as a sole proprietor ("SP"): the header knows FO, PO and SP only.
QString headerTaxpayerType(const QString &stored);

// The REK-1 taxpayer-type check: exactly "PO", "FO", "FOD" or "SP" (trailing blanks
// ignored, letters as stored); the notice that stops the export otherwise.
Notice checkTaxpayerType(const PODJETJE &company, const QString &label);

// The company's tax number as the envelope's header files it: eight digits with their
// check digit ("SI" may go before them); the notice that stops the export otherwise. Every
// return is checked so after its own checks; a return whose payment references are made
// of the number checks it before them.
Notice checkCompanyTaxNumber(const PODJETJE &company, const QString &label);

// "Podatki REK1 (REK1)" and the line that follows it in the closing messages.
QString exportedText(const QString &label, const QString &path);
QString notExportedText(const QString &label, const QString &reason);

} // namespace taxreturns::efiling
