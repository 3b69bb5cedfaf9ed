/*
 * Builds the form for the company record PODJETJE and registers the settings windows under the
 * names they are started by. The constructor binds each entry to a column by its name and hangs
 * limits, look-ups and checks on it. When the form starts, init() settles whether the row is
 * changed or added, and primeRecord() supplies the key of a new one. registerProcedures() has to
 * run before any of the three windows is called by name.
 */
#include "app/settings/ui/valpodjetje.h"

#include "app/settings/company.h"
#include "app/settings/ui/nastavitve.h"
#include "app/settings/ui/nastavitvesp.h"
#include "codelists/account.h"
#include "codelists/identifiers.h"
#include "codelists/reference.h"
#include "codelists/upnline.h"
#include "data/globals/glo.h"
#include "data/tables.h"
#include "platform/ui/procedures.h"

namespace app::settings::ui {

// The form works on the context's own PODJETJE buffer, the same one primeRecord() fills, so both
// see one record.
VALPODJETJE::VALPODJETJE(mz::Context &ctx, QWidget *parent)
    : mz::Form(QStringLiteral("VALPODJETJE"), ctx, ctx.buf<PODJETJE>(), parent)
{
    const QString title = QStringLiteral("Podatki o podjetju");
    // The same title serves adding, changing and viewing, so the user sees no difference when the
    // row is missing and has to be added.
    setRequestTitle(mz::InsertRecord, title);
    setRequestTitle(mz::ChangeRecord, title);
    setRequestTitle(mz::ViewRecord, title);

    addTab(QStringLiteral("&1 Podjetje"), Qt::Key_F5);
    // The payer's name and address lines on the payment orders' UPN form.
    const int line = codelists::kUpnLineLength;
    addField(QStringLiteral("&Naziv:"), QStringLiteral("NAZIV")).printedWithin(line, codelists::upnFormName());
    addField(QStringLiteral("N&aslov:"), QStringLiteral("NASLOVULICA")).printedWithin(line, codelists::upnFormName());
    addField(QStringLiteral("&Pošta:"), QStringLiteral("SIFRAPOSTA"))
        .lookup(QStringLiteral("VALPOSTA"), ctx.buf<POSTA>(), POSTA::KSIFRA, QStringLiteral("NAZIV"));
    addField(QStringLiteral("Na&selje:"), QStringLiteral("NASELJE"));
    addField(QStringLiteral("Pošta in kraj (druga vrstica):"), QStringLiteral("NASLOVPOSTA"))
        .printedWithin(line, codelists::upnFormName());
    // the tax number with "SI" in front, as on the company's invoices, is its own too
    addField(QStringLiteral("&Davčna številka:"), QStringLiteral("DAVCNASTEVILKA")).check([](QString &value) {
        // A check may rewrite the value through its reference and returns the message to show; an
        // empty message accepts the value. Here the value is replaced even when there is a
        // message, unlike the account check on the second tab.
        const codelists::IdentifierCheck c = codelists::checkTaxNumber(value, true);
        value = c.value;
        return c.message;
    });
    addField(QStringLiteral("&Matična številka:"), QStringLiteral("MATICNAST")).check([](QString &value) {
        const codelists::IdentifierCheck c = codelists::checkRegistrationNumber(value);
        value = c.value;
        return c.message;
    });
    addField(QStringLiteral("Šifra dejavnosti:"), QStringLiteral("SIFRADEJAVNOSTI"));
    addField(QStringLiteral("&Telefon:"), QStringLiteral("TELEFON"));
    addField(QStringLiteral("Odgovorna oseba:"), QStringLiteral("ODGOVORNAOSEBA"));
    // Each pair repeats one text, so the code the user picks is the code kept. editor() has to end
    // the chain, because it gives the widget for the tool tip and no longer the field.
    addField(QStringLiteral("Vrsta zavezanca:"), QStringLiteral("VRSTAZAVEZANCA"), mz::FieldFormat::Choice,
             {{QStringLiteral("PO"), QStringLiteral("PO")},
              {QStringLiteral("FO"), QStringLiteral("FO")},
              {QStringLiteral("FOD"), QStringLiteral("FOD")},
              {QStringLiteral("SP"), QStringLiteral("SP")}})
        .editor()
        ->setToolTip(QStringLiteral("PO pravna oseba, FO fizična oseba, FOD fizična oseba z dejavnostjo, "
                                    "SP samostojni podjetnik. FOD se v datotekah za eDavke oddaja kot SP."));

    addTab(QStringLiteral("&2 Računi in sklici"), Qt::Key_F6);
    // The payer's account of every payment order: checked as the workers' accounts are.
    addField(QStringLiteral("Transakcijski &račun:"), QStringLiteral("RACUN1")).check([](QString &value) {
        // An empty account is accepted, so the record can be saved before the account is known.
        // Any other text must pass checkAccount().
        if (value.trimmed().isEmpty())
            return QString();
        const codelists::AccountCheck c = codelists::checkAccount(value);
        if (!c.valid)
            return c.message;
        // Replaced only after the account has passed, so a refused one stays as typed for the user
        // to correct.
        value = c.account;
        return QString();
    });
    addField(QStringLiteral("Račun 2:"), QStringLiteral("RACUN2"));
    addField(QStringLiteral("Račun 3:"), QStringLiteral("RACUN3"));
    addField(QStringLiteral("Račun 4:"), QStringLiteral("RACUN4"));
    // The typed length leaves room for a model such as "SI19", longer than the two digits it comes
    // down to, and modelCheck() then judges it under the name "Model" in its messages.
    addField(QStringLiteral("Model:"), QStringLiteral("MODEL"))
        .typedLength(codelists::kTypedModelLength)
        .check(codelists::modelCheck(QStringLiteral("Model")));
    addField(QStringLiteral("Sklic 2:"), QStringLiteral("SKLIC2"));
    addField(QStringLiteral("Sklic 3:"), QStringLiteral("SKLIC3"));
    addField(QStringLiteral("Sklic 4:"), QStringLiteral("SKLIC4"));
    addField(QStringLiteral("Koda namena - plača:"), QStringLiteral("KODANAMENAPLACA"));
    addField(QStringLiteral("Koda namena - dodatki:"), QStringLiteral("KODANAMENADODATKI"));
    addField(QStringLiteral("Koda namena - REK-1:"), QStringLiteral("KODANAMENAREK1"));
    addField(QStringLiteral("Koda namena - REK-2:"), QStringLiteral("KODANAMENAREK2"));
    addField(QStringLiteral("Kategorija namena - plača:"), QStringLiteral("KATEGORIJANAMENAPLACA"));
    addField(QStringLiteral("Kategorija namena - dodatki:"), QStringLiteral("KATEGORIJANAMENADODATKI"));

    addTab(QStringLiteral("&3 Plače"), Qt::Key_F7);
    addField(QStringLiteral("Naziv kolektivne pogodbe:"), QStringLiteral("NASLOVKOLEKTIVNEPOGODBE"));
    addField(QStringLiteral("Številka kolektivne pogodbe:"), QStringLiteral("STEVILKAKOLEKTIVNEPOGODBE"));
    addField(QStringLiteral("Šifra uslužbenca REK-1:"), QStringLiteral("SIFRAUSLUZBENCAREK1"));
    addField(QStringLiteral("Odgovorna oseba za REK:"), QStringLiteral("ODGOVORNAOSEBAREK"));
    addField(QStringLiteral("Registrska številka (ZPIZ):"), QStringLiteral("REGISTRSKASTEVILKA"));
    // Entered as a percentage, so a quarter is 25 and not 0.25.
    addField(QStringLiteral("Delež kvote invalidov:"), QStringLiteral("DELEZKVOTEINVALIDI"), mz::FieldFormat::Percent)
        .range(0, 100);
    // The limit is every hour of a week, 7 * 24 = 168.
    addField(QStringLiteral("Tedenski sklad ur:"), QStringLiteral("TEDENSKISKLADUR")).range(0, 7 * 24);
    // The limit is every hour of a leap year, 366 * 24 = 8784, so a full leap year still fits.
    addField(QStringLiteral("Letni sklad ur:"), QStringLiteral("LETNISKLADUR")).range(0, 366 * 24);
    // Set only by the data repairs and the yearly upgrades.
    addField(QStringLiteral("Verzija podatkov:"), QStringLiteral("PLACAVERZIJAPODATKOV")).readOnly();
}

// A request already set by a caller is kept. Without one, readCompany() decides: a row found is
// changed, and a missing one is added.
bool VALPODJETJE::init()
{
    // From the menu (no request): the company's own row, added when there is none.
    if (ctx().GlobalRequest == 0)
        ctx().GlobalRequest = readCompany(ctx()) ? mz::ChangeRecord : mz::InsertRecord;
    // The base form comes last, so that it starts with the request settled above.
    return mz::Form::init();
}

// The form has no entry for SIFRA, so the key of an added row comes from here alone. It is the
// company number the program is working with, which makes the new row the one it looks for
// afterwards.
void VALPODJETJE::primeRecord() { ctx().buf<PODJETJE>().SIFRA = GLO::SIFRAPODJETJE.get(); }

// Each name is bound to a function that makes a new window at every start, so no typed values
// carry over from one run to the next. The windows are made without a parent. The names are plain
// text and must match those used by the menu and by callProcedure().
void registerProcedures()
{
    mz::procedures::add(QStringLiteral("W_Nastavitev_Programa_Vudar"),
                        [](mz::Context &ctx) { return new W_Nastavitev_Programa_Vudar(ctx); });
    mz::procedures::add(QStringLiteral("W_Nastavitve_sp"), [](mz::Context &ctx) { return new W_Nastavitve_sp(ctx); });
    mz::procedures::add(QStringLiteral("VALPODJETJE"), [](mz::Context &ctx) { return new VALPODJETJE(ctx); });
}

} // namespace app::settings::ui
