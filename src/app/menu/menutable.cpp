/*
 * Holds the main frame's menu and toolbar as two constant lists and answers look-ups on them. Each
 * list is built on the first call of its accessor and then lives, unchanged, until the program
 * ends, so the pointers handed out stay good. Entries refer to each other by number: a menu entry
 * names its parent's control number, and following the parents up to 0 gives an item's path. The
 * name look-ups search the menu first and the toolbar second, so a procedure found in both is
 * known by its menu item. Control numbers are unique across the two lists.
 */
#include "app/menu/menutable.h"

namespace app::menu {

namespace {

// Appends the entries in the order they are to stand in, a menu before its own items. The nesting
// comes from the parent numbers alone, not from the order or the spacing of the lines. Nothing
// here verifies a number: with a parent that does not exist, procedureText() would end the path
// early, and of two entries with one number findMenuEntry() would only see the first.
QList<MenuEntry> buildMenu()
{
    QList<MenuEntry> t;
    // The three helpers append to t, which they capture by reference, and fill the members of
    // MenuEntry by position; a change in the order of its members has to be followed here. A
    // message left out becomes a blank string, which messageFor() returns as it is.
    auto menu = [&](int no, int parent, const char *text, const char *message = "") {
        t.append({no, parent, Kind::Menu, QString::fromUtf8(text), Action::None, {}, QString::fromUtf8(message)});
    };
    // Text and message go through fromUtf8 for their č, š and ž. The procedure name goes through
    // fromLatin1, which takes each byte for one character, so a name has to stay plain ASCII, as
    // all those below are.
    auto start = [&](int no, int parent, const char *text, const char *procedure, const char *message = "") {
        t.append({no, parent, Kind::Item, QString::fromUtf8(text), Action::Start, QString::fromLatin1(procedure),
                  QString::fromUtf8(message)});
    };
    // For what the frame does itself: the procedure stays blank, which keeps these items out of
    // procedureNames().
    auto act = [&](int no, int parent, const char *text, Action action, const char *message = "") {
        t.append({no, parent, Kind::Item, QString::fromUtf8(text), action, {}, QString::fromUtf8(message)});
    };

    // Parent 0 puts a menu on the menu bar. No entry has the number 0, so a walk up the parents
    // finds nothing there and stops.
    menu(-1, 0, "&Datoteka");
    act(-2, -1, "Nastavitve tiskalnikov...", Action::PrinterSetup, "Program za nastavitev tiskalnika");
    act(-3, -1, "&Orodna vrstica", Action::Toolbox);
    start(-4, -1, "Odjavi &uporabnike", "NET_ZAPRIPROGRAM");
    act(-5, -1, "Nad&gradnja programa", Action::SelfUpdate);
    act(-6, -1, "Iz&hod", Action::Exit, "Izhod iz te aplikacije");

    menu(-7, 0, "&Plače");
    start(-8, -7, "&Obračun", "T_ObracunVudar");
    start(-9, -7, "&Izdelava plače", "W_Izdelava_Vudar");
    start(-10, -7, "P&riprava virmanov", "W_Priprava_Virman");
    start(-11, -7, "Izpis &Plačilnih list", "T_Izpis_Placilnih_List");
    start(-12, -7, "Plačilni &nalogi", "T_PLACILNINALOG");
    start(-13, -7, "&Virmani", "T_VIRMANI");
    menu(-14, -7, "P&regledi");
    start(-15, -14, "Plače za delavca", "T_Lista_Delavec");
    start(-16, -14, "Vse plače za leto in mesec", "T_VudarZaMesec");
    start(-17, -14, "Vse plače za datum izplačila", "T_VudarPregled");
    start(-18, -14, "&Koda plače", "T_VudarKoda");
    start(-19, -14, "&Delavec in Koda", "T_VudarDelavecKoda");
    menu(-20, -14, "Stroškovno &Mesto");
    start(-21, -20, "Za Stroškovno Mesto", "T_VudarSM");
    start(-22, -20, "Po Stroškovnih &Mestih", "W_Placa_Po_SM");
    menu(-23, -14, "Stroškovni &Nosilec");
    start(-24, -23, "Za Stroškovni Nosilec", "T_VudarSN");
    start(-25, -23, "Po Stroškovnih Nosilcih", "W_Placa_Po_SN");
    menu(-26, -14, "&Banke");
    start(-27, -26, "Seznam nakazil za banko", "T_NakazilaZaBanko");
    start(-28, -26, "Rekapitulacija po bankah", "T_NakaziloPoBanka");
    menu(-29, -14, "&Krediti");
    start(-30, -29, "Krediti za &plačo", "T_Krediti_Za_Placo");
    // The item -94 among the code lists starts the same procedure as -53 below does.
    // procedureNames() lists it once, and procedureText() goes by -53, the earlier of the two:
    // "Plače › Dohodnina › Seznam vzdrževanih članov".
    start(-31, -29, "Za &kreditorja", "T_Krediti_Za_Kreditorja");
    start(-32, -29, "P&o kreditorjih", "T_Krediti_Po_Kreditorjih");
    start(-33, -29, "&Seznam kreditov", "T_SEZNAMKREDITOV");
    menu(-34, -14, "&Samoprispevki");
    menu(-35, -34, "&Občinski");
    start(-36, -35, "&Po občinah", "B_P025_PoObcini");
    start(-37, -35, "&Za občino", "T_PlacaPostavke_ZaObcino");
    menu(-38, -34, "&Krajevna skupnost");
    start(-39, -38, "Po &KS", "B_P025_PoKS");
    start(-40, -38, "&Za KS", "T_PlacaPostavke_Za_KS");
    menu(-41, -14, "Č&lanarina sindikatov");
    start(-42, -41, "&Po sindikatih", "B_P025_PoSindikatih");
    start(-43, -41, "&Za sindikat", "T_PlacaPOstavke_ZaSindikat");
    start(-44, -14, "&Karton delavcev", "W_KartonDelavcev");
    start(-45, -14, "&Združeni karton", "W_ZdruzeniKartonDelavcev");
    menu(-46, -7, "&Dopusti");
    start(-47, -46, "&Zaključek dopusta", "W_ZakljucekDopusta");
    start(-48, -46, "&Pregled dopusta", "T_DopustPregled");
    menu(-49, -7, "&Dohodnina");
    start(-50, -49, "&Priprava dohodnine", "W_Dohodnina_Pripravi");
    start(-51, -49, "&Brisanje dohodnine", "W_Dohodnina_Brisanje");
    start(-52, -49, "&Seznam dohodnine", "T_Dohodnina");
    start(-53, -49, "&Seznam vzdrževanih članov", "T_VZDRZEVANICLANI");
    start(-54, -49, "&Disketa za DURS ( E-Davki )", "W_Dohodnina_DURS");
    menu(-55, -7, "&M4 podatki");
    start(-56, -55, "&Priprava podatkov za M4", "W_M4_Pripravi");
    start(-57, -55, "&M4 obrazec", "T_M4_Pregled");
    start(-58, -7, "Podatki o plači", "T_SeznamPlac");
    start(-59, -7, "Prispevki za nosilca dejavnosti (s.p.)", "T_ZAVEZANCI_PLACA");

    menu(-60, 0, "&Kadrovska evidenca");
    start(-61, -60, "&Delavci", "T_KE_Delavci");
    start(-62, -60, "Delovni &čas", "T_KE_DelovniCas");
    start(-63, -60, "Pogodbe o zaposlitvi", "T_KE_PogodbeZaposlitev");
    start(-64, -60, "Delovna dovoljenja", "T_KE_DelovnaDovoljenja");
    start(-65, -60, "Stroški dela", "T_KE_StroskiDela");
    start(-66, -60, "Priprava podatkov", "W_KE_PripraviStroske");

    menu(-67, 0, "Dru&gi prejemki");
    start(-68, -67, "&Najemnine", "T_Najemnina");
    start(-69, -67, "&Avtorski honorar", "T_AvtorskiHonorar");
    start(-70, -67, "&Podjemna pogodba", "T_PodjemnaPogodba");
    start(-71, -67, "&Izplačilo dobička", "T_IzplaciloDobicka");
    start(-72, -67, "Pogodba o poslovodenju", "T_PogodbaPoslovodenje");
    start(-73, -67, "&Normiranci", "T_Normiranci");
    start(-74, -67, "&REK 1", "T_REK1");
    start(-75, -67, "&REK 2", "T_REK2");

    menu(-76, 0, "&Šifranti");
    menu(-77, -76, "Skupni");
    start(-78, -77, "&Pošte", "VALPOSTA", "Pregled vpisanih poštnih uradov");
    start(-79, -77, "&Države", "VALDRZAVA", "Pregled držav");
    start(-80, -77, "Podjetje", "VALPODJETJE", "Podatki o podjetju");
    start(-81, -77, "Stroškovno &mesto", "VALSM");
    start(-82, -77, "Stroškovni &nosilec", "VALSTROSKOVNINOSILEC", "Pregled stroškovnih nosilcev");
    start(-83, -77, "Uporabniki", "VALUPORABNIK", "Pregled in kontrola uporabnikov");
    start(-84, -77, "Kontni plan", "T_KONTNI_PLAN");
    start(-85, -77, "&Partnerji", "VALPARTNER");
    menu(-86, -77, "&Banka");
    start(-87, -86, "&Banke", "VALBANKA", "Pregled vpisanih bank");
    start(-88, -86, "&Namen plačila", "VALNAMEN");
    start(-89, -86, "Vrste posla (Šifre nakazil)", "VALIZDATKI");
    start(-90, -86, "&Kode namena", "VALKODANAMENA");
    start(-91, -86, "Kategorija &namena", "VALKATEGORIJANAMENA");
    menu(-92, -76, "Plače");
    start(-93, -92, "Delavci", "VALDELAVEC");
    start(-94, -92, "&Vzdrževani člani", "T_VZDRZEVANICLANI");
    menu(-95, -92, "Dohodnina");
    start(-96, -95, "Davčna lestvica (Dohodnina)", "T_DOHODNINALESTVICA");
    // The number says nothing about the place: -179 stands between -96 and -97 because it is
    // appended there. A new entry goes where it should appear and takes a number that neither this
    // table nor the toolbar uses.
    start(-179, -95, "Olajšave po letih", "T_OLAJSAVELETA", "Splošna, dodatna splošna olajšava in olajšave za otroke "
                                                               "po davčnih letih");
    start(-97, -95, "Seznam dohodnine", "T_DOHODNINASEZNAM");
    start(-98, -92, "Seznam prispevkov", "T_PRISPEVKI");
    start(-99, -92, "Davek na plače", "VALDAVEKNAPLACE");
    start(-100, -92, "Kode obračuna plač", "VALKODEPLAC");
    start(-101, -92, "Malica", "VALMALICA");
    start(-102, -92, "Dnevnice", "VALDNEVNICA");
    start(-103, -92, "Kreditorji", "VALKREDITOR");
    start(-104, -92, "Krajevne skupnosti", "VALKRAJEVNASKUPNOST");
    start(-105, -92, "Sindikati", "VALSINDIKAT");
    start(-106, -92, "Relacije", "VALRELACIJA");
    start(-107, -92, "Kilometrina", "VALKILOMETRINA");
    start(-108, -92, "Stalnost", "VALSTALNOST");
    start(-109, -92, "Minulo delo", "VALMINULODELO");
    start(-110, -92, "Občine", "VALOBCINA");
    start(-111, -92, "Delovna mesta", "VALDELOVNOMESTO");
    start(-112, -92, "Davčne izpostave", "VALDAVCNAIZPOSTAVA");
    start(-113, -92, "Skupine kod obračuna", "VALSKUPINEKOD");
    start(-114, -92, "Prejemki (dohodnina)", "VALPREJEMEK");
    start(-115, -92, "&Izobrazba", "VALIZOBRAZBA");
    start(-116, -92, "&Razlog zadržanosti", "T_ZADRZANOST");
    start(-117, -92, "&Nastavitve programa", "W_Nastavitev_Programa_Vudar");
    start(-118, -92, "Nastavitve &Virmanov", "T_VIRMANIVZORCI");
    start(-119, -92, "Nastavitve knjiženja v &GK in knjiženje ", "T_PlacaGK");

    // The numbers -120, -133 and -134 are in neither table. Closing such a gap would renumber the
    // entries after it, and a menu kept in the user's file would then point at other items.
    menu(-121, 0, "&Razno", "Okna in njihova razporeditev");
    menu(-122, -121, "&Uredi");
    act(-123, -122, "&Izreži", Action::Cut, "Izreži izbrano v odložišče");
    act(-124, -122, "&Kopiraj", Action::Copy, "Kopiraj izbrano v odložišče");
    act(-125, -122, "&Prilepi", Action::Paste, "Prilepi vsebino odložišča");
    act(-126, -121, "&Razporedi okna", Action::Cascade, "Razporedi okna");
    act(-127, -121, "Razporedi &ikone", Action::ArrangeIcons, "Razporedi ikone");
    start(-128, -121, "&O programu", "W_O_Programu_Vudar");
    start(-129, -121, "Obnova &baze", "RUNTIMEFILEMANAGER");
    act(-130, -121, "&Izbira Fontov", Action::FontChoice);
    act(-131, -121, "&Izključi fonte", Action::FontSwitch);
    start(-132, -121, "&Arhiviranje", "W_ARHIVIRANJE");
    menu(-135, -121, "&Varnost");
    // These four are actions of the frame, so they are not among the names of procedureNames().
    // The item -83 has the same caption but starts the procedure VALUPORABNIK, and that one is
    // listed.
    act(-136, -135, "&Uporabniki", Action::Users);
    act(-137, -135, "&Dostop uporabnikov", Action::Access);
    act(-138, -135, "&Spremeni geslo", Action::ChangePassword);
    act(-139, -135, "&Zamenjaj uporabnika", Action::ChangeUser);
    menu(-140, -121, "Nadgradnja podatkov ( dohodnina, olajšave, ... )");
    start(-141, -140, "Nadgradnja plače 2012", "W_Nadgradnja2012");
    start(-142, -140, "Nadgradnja plače 2011", "W_Nadgradnja2011");
    start(-143, -140, "Nadgradnja plače 2010", "W_Nadgradnja2010");
    start(-144, -140, "Nadgradnja plače 2008", "W_Nadgradnja2008");
    start(-145, -140, "Nadgradnja plače 2007 EURO", "W_Nadgradnja2007");
    start(-146, -140, "Nadgradnja plače 2006 December", "W_Nadgradnja2006");
    start(-147, -121, "&Brisanje plač", "W_Brisanje_Vudar");
    menu(-148, -121, "Servisne obdelave");
    start(-149, -148, "Pregled plačilnih list", "T_Vudar");
    start(-150, -148, "Pregled postavk plače", "T_PlacaPostavke");
    start(-151, -148, "Pregled prispevkov plač", "T_Postavke_Rek");
    start(-152, -148, "Pregled prispevkov Plačilne liste", "T_Postavke_Lista_Prispevki");
    start(-153, -148, "Pregled obračuna", "T_Pregled_Obracun");
    start(-154, -148, "Pregled rekapitulacije", "T_Pregled_Rekapitulacija");
    start(-155, -148, "Pregled postavk dohodnine", "T_DohodninaPostavke");
    start(-156, -148, "Pregled davka na plače", "T_PregledVudarZbir");
    start(-157, -148, "Šifrant davka na plače", "T_PregledSifrantDavekNaVudar");
    start(-158, -148, "S.P. Rekapitulacija prispevkov", "T_SpPrispevkiRek");
    start(-159, -148, "REK2", "T_REK2_Pregled");
    start(-160, -148, "Drugi prihodki", "T_DrugiPrihPregled");

    menu(-161, 0, "Pomo&č", "Pomoč za program");
    act(-162, -161, "&Vsebina", Action::HelpContents, "Vsebina pomoči");
    act(-163, -161, "&Išči pomoč...", Action::HelpSearch, "Iskanje pomoči o temi");
    act(-164, -161, "&Kako uporabiti pomoč", Action::HelpHowTo, "Kako uporabljati pomoč");
    return t;
}

// The numbers -165 to -178 belong to the toolbar and do not occur in the menu, so findMenuEntry()
// returns nullptr for them and messageFor() a blank text. As in the menu, the place in the list
// does not follow the number: -178 stands between -166 and -167.
QList<ToolEntry> buildToolbar()
{
    // Captures nothing and only shortens the rows; every string of the toolbar, procedure names
    // included, is read as UTF-8.
    auto s = [](const char *t) { return QString::fromUtf8(t); };
    // Each row fills ToolEntry by position: control, x, y, kind, text, icon, tip, action,
    // procedure. The period controls stand in two lines, the year at y 1 and the month at y 11,
    // with the two Text entries one unit higher at 0 and 10. Those two carry a position only;
    // their text, icon and tip are blank.
    return {
        {-165, 1, 1, ToolKind::Button, {}, s("XP-konec.ico"), s("Izhod iz programa"), Action::Exit, {}},
        {-166, 22, 1, ToolKind::Button, {}, s("Delavec.ico"), s("Pregled delavcev"), Action::Start, s("VALDELAVEC")},
        {-178, 44, 1, ToolKind::Button, {}, s("Nastavitve.ico"), s("Podatki o plači"), Action::Start, s("T_SeznamPlac")},
        {-167, 67, 1, ToolKind::Button, {}, s("ObracPL.ico"), s("Obračun plač\nVnos podatkov o plačah"), Action::Start,
         s("T_ObracunVudar")},
        {-168, 87, 1, ToolKind::Button, {}, s("IzdVudar.ico"), s("Izdelava plačilnih list"), Action::Start,
         s("W_Izdelava_Vudar")},
        {-169, 108, 1, ToolKind::Button, {}, s("print.ico"), s("Izpis obrazcev za plače"), Action::Start,
         s("T_Izpis_Placilnih_List")},
        {-170, 144, 1, ToolKind::Button, {}, s("POLOZ.ICO"), s("Priprava virmanov"), Action::Start, s("W_Priprava_Virman")},
        {-171, 162, 1, ToolKind::Button, {}, s("NALOG.ICO"), s("Pregled virmanov"), Action::Start, s("T_PLACILNINALOG")},
        {-172, 223, 1, ToolKind::Prompt, s("&Leto:"), {}, {}, Action::None, {}},
        {-173, 243, 1, ToolKind::YearSpin, {}, {}, s("Leto plače"), Action::Year, {}},
        {-174, 276, 0, ToolKind::Text, {}, {}, {}, Action::None, {}},
        {-175, 223, 11, ToolKind::Prompt, s("&Mesec:"), {}, {}, Action::None, {}},
        {-176, 251, 11, ToolKind::MonthSpin, {}, {}, s("Mesec plače"), Action::Month, {}},
        {-177, 276, 10, ToolKind::Text, {}, {}, {}, Action::None, {}},
    };
}

} // namespace

// The local static is built on the first call, and the language guarantees that this happens once
// even when threads call together. It also makes the table usable from other static initialisers,
// whatever order they run in.
const QList<MenuEntry> &menuTable()
{
    static const QList<MenuEntry> t = buildMenu();
    return t;
}

const QList<ToolEntry> &toolbarTable()
{
    static const QList<ToolEntry> t = buildToolbar();
    return t;
}

// A linear search, ending at the first match. The pointer leads into the constant static list and
// stays valid until the program ends; the caller does not own it. The result is nullptr for 0, for
// a toolbar number and for a number not in use, so it has to be tested before use.
const MenuEntry *findMenuEntry(int control)
{
    for (const MenuEntry &e : menuTable())
        if (e.control == control)
            return &e;
    return nullptr;
}

// The counterpart for the toolbar, with the same lifetime of the pointer; a menu number gives
// nullptr.
const ToolEntry *findToolEntry(int control)
{
    for (const ToolEntry &e : toolbarTable())
        if (e.control == control)
            return &e;
    return nullptr;
}

// Looks in the menu only. A toolbar control has a tip instead of a message, so its number gives a
// blank text, the same as an unknown number or an item without a message.
QString messageFor(int control)
{
    const MenuEntry *e = findMenuEntry(control);
    return e ? e->message : QString();
}

namespace {

// Turns a menu text into plain words: "P&o kreditorjih" becomes "Po kreditorjih". simplified()
// also trims the ends and narrows runs of blanks to one, so the item -119, whose text ends in a
// blank, gives a clean last part of a path.
QString withoutKeyMarks(QString text)
{
    // The doubled mark is parked as a control character first, since removing every "&" would
    // otherwise take the plain one too: "A && &B" goes by way of "A \x01 &B" and "A \x01 B" to "A
    // & B". The parking character must not occur in a menu text.
    text.replace(QStringLiteral("&&"), QStringLiteral("\x01"));
    text.remove(QLatin1Char('&'));
    text.replace(QStringLiteral("\x01"), QStringLiteral("&"));
    return text.simplified();
}

} // namespace

// Compares without regard to case and takes the first entry that matches, the menu before the
// toolbar. The name must not be blank: menus and frame actions have a blank procedure, and the
// first of them would match.
QString procedureText(const QString &procedure)
{
    for (const MenuEntry &e : menuTable()) {
        if (e.procedure.compare(procedure, Qt::CaseInsensitive) != 0)
            continue;
        // Starts with the item and puts each parent in front. For T_KONTNI_PLAN the walk goes -84,
        // -77, -76 and then 0, giving "Šifranti › Skupni › Kontni plan".
        QStringList path{withoutKeyMarks(e.text)};
        for (const MenuEntry *p = findMenuEntry(e.parent); p; p = findMenuEntry(p->parent))
            path.prepend(withoutKeyMarks(p->text));
        return path.join(QStringLiteral(" › "));
    }
    // Reached only for a name no menu item starts. The tip is copied first because replace()
    // changes the string in place and the table is constant; a line break in a tip becomes a
    // blank, so the result stays on one line.
    for (const ToolEntry &e : toolbarTable())
        if (e.procedure.compare(procedure, Qt::CaseInsensitive) == 0 && !e.tip.isEmpty())
            return QStringLiteral("Orodna vrstica › ") + QString(e.tip).replace(QLatin1Char('\n'), QLatin1Char(' '));
    return procedure;
}

// Collects the names in table order, in the spelling of their first occurrence.
QStringList procedureNames()
{
    QStringList out;
    auto add = [&](const QString &name) {
        // Blank names come from menus, prompts and frame actions. Ignoring case here matches the
        // comparison in procedureText(), so two spellings of one name do not become two rows.
        if (!name.isEmpty() && !out.contains(name, Qt::CaseInsensitive))
            out.append(name);
    };
    for (const MenuEntry &e : menuTable())
        add(e.procedure);
    // Catches procedures that only a button starts. One that a button shares with a menu item, as
    // VALDELAVEC does with -93, is already in the list.
    for (const ToolEntry &e : toolbarTable())
        add(e.procedure);
    return out;
}

} // namespace app::menu
