#pragma once

#include "base/dbconnection.h"
#include "base/moneykinds.h"
#include "base/shift.h"
#include "control/sessions.h"
#include "output/reportprinter.h"
#include "reports/cashreportframe.h"
#include "reports/dailyqueries.h"

#include <QDate>
#include <QHash>
#include <QList>
#include <QString>
#include <QVariant>

#include <functional>
#include <memory>
#include <optional>

class QSqlQuery;
class QSqlRecord;
class TDM;

// A row of the cash book as the report reads it.
struct CashRow {
    int controle = 0;
    QString CodigoNota;
    double CodigoCliente = 0;
    double CodigoFuncionario = 0;
    QString Descricao;
    QDate Data;
    double Credito = 0;
    double Debito = 0;
    QString Opcao, Tipo, Tp, Condicao, Hora, Turno, especie, es, NomeFuncionario, NFCancelada, filial;
    double codigofilial = 0;
    double troco = 0;
    QVariant nfce;
};
Q_DECLARE_TYPEINFO(CashRow, Q_RELOCATABLE_TYPE);

// A row of caixalojatmp: one printed movement.
struct WorkRow {
    QString codigonota;
    CashRow source;
    QString especie;
    double Credito = 0;
    double Debito = 0;
    double valorpgsaida = 0; // the amount, also in valor and valorsaida
    double troco = 0;
    char amountFrom = 'C'; // the cash row's column of the amount: 'C' credit, 'D' debit, 'T' change
    // Amount counted in the totals: valorpgsaida of an entry, Debito of an exit.
    double amount() const { return source.es == u'S' ? Debito : valorpgsaida; }
};
Q_DECLARE_TYPEINFO(WorkRow, Q_RELOCATABLE_TYPE);

// The cash rows a report reads and how it copies them into the work table.
enum class DailyForm {
    N,     // the shift's time window
    A,     // the whole day, no model 55, "number/note" note numbers
    F,     // the shift's time window, NFC-e movements only
    Shift, // the per-shift reports: as A, without old card writes-off and with fewer PIX kinds
};

// The money-kind table of a form.
money::Form moneyForm(DailyForm form);

struct DailyTotals {
    Money4 cash, cheque, entries;
    double pix = 0, boleto = 0, voucher = 0, credCash = 0, debit = 0, credit = 0, oldCard = 0, crediario = 0;
    double voucherIn = 0, change = 0, payments = 0, bank = 0, returns = 0, cashOut = 0, cardOut = 0;
    double chequesOut = 0, withdrawals = 0, voucherOut = 0, discounts = 0, crediarioDia = 0;

    void add(const WorkRow& row, DailyForm form);
    void put(money::Total total, double amount);

    // The balances of the totals block ("TOTAL COM O TROCO", "TOTAL SEM O TROCO", "SALDO DO
    // DIA", "SALDO EM DINHEIRO").
    double withChange() const;
    double withoutChange() const;
    double dayBalance() const;
    double cashBalance() const;
};

// A receivable listed by the crediário sections.
struct ReceivableLine {
    double codigoCliente = 0;
    QString nome;
    QString codigoNota;
    double valor = 0;
};

// What a report produced.
struct DailyReportResult {
    bool printed = false; // made and its text file written
    QString textFile;
    QByteArray text; // what was written to the text file
    DailyTotals totals;
    TextReport report;
    // The rows of the session the closing would close, as they were when the report read its
    // own: the closing refuses when they changed since.
    SessionStamp stamp;
};

// The day's cash report of the results window: the checks before printing, the shift and its
// time window, the work table, the header, the body, the end of the report and its text file.
class DailyResultsReport {
public:
    // Note number -> its first cash row (Controle) and that row's kind.
    using FirstRows = QHash<double, std::pair<int, QString>>;

    DailyResultsReport(TDM& dm, ReportPrinter& printer);
    // Reads (and fills its work tables) on `reads`: the command-line report reads where the
    // reports read; the windows read the local server, which has the last sale.
    DailyResultsReport(TDM& dm, ReportPrinter& printer, DbConnection& reads);
    ~DailyResultsReport();

    // Whether the report stamps the session a closing would close (the results window's
    // reports do; the command line never closes, and reads no stamp).
    void setStampsSession(bool stamps) { m_stampsSession = stamps; }

    // Advances with each cash row read.
    void setProgress(std::function<void(int)> progress) { m_progress = std::move(progress); }
    // Shows the main window's summary controls set to the report's day after printing.
    void setOnPrinted(std::function<void(const QDate&, bool withButton)> f) { m_onPrinted = std::move(f); }

    // "Imprimir Detalhado &Geral": every movement of the day, the totals and the sections.
    DailyReportResult detailedGeneral(const QDate& day, const QString& turno);
    // "Imprimir &Resumido Geral": the day's totals on one page for the inside cash office,
    // after the user confirms it.
    DailyReportResult summarizedGeneral(const QDate& day, const QString& turno);
    // "Imprimir Detalhado &Turno" and "Imprimir Resumido T&urno": one shift (form "A" only).
    DailyReportResult detailedShift(const QDate& day, const QString& turno);
    DailyReportResult summarizedShift(const QDate& day, const QString& turno);

    // Why a report prints nothing for the fiscal filter of Admin.ini (the window and the command
    // line say it); empty when the filter has the report.
    static QString unknownFormMessage(const QString& filtro)
    {
        return QStringLiteral("FILTRORELATORIOFISCAL=\"%1\" no Admin.ini não é um filtro conhecido (use N, A ou "
                              "F). Nenhum relatório foi gravado.")
            .arg(filtro);
    }
    static QString shiftFormMessage(const QString& filtro)
    {
        return QStringLiteral("Os relatórios por turno só existem com FILTRORELATORIOFISCAL=A no Admin.ini (este tem "
                              "\"%1\"). Nenhum relatório foi gravado.")
            .arg(filtro);
    }
    QString whyNothing(bool shiftReport) const;

    static QString summarizedQuestion()
    {
        return QStringLiteral("Deseja Imprimir o Relatorio Resumido para o Caixa Interno?");
    }

    // The checks and pieces the reports share.
    bool hasPendingFiscalDocuments(const QDate& day);
    void warnPendingFiscalDocuments(const QDate& day);
    ShiftWindow shiftWindow(const QDate& day, const QString& turno);
    QList<CashRow> readCash(const QString& statement, const QString& sql, const Binds& binds);
    // Applies the fill rules to the rows, stores the work rows and returns them.
    QList<WorkRow> fillWorkTable(const QList<CashRow>& rows, DailyForm form);
    static QList<WorkRow> workRows(const QList<CashRow>& rows, DailyForm form);
    void emptyWorkTable();
    double discounts(const QDate& day, int turno, const QString& sql, DbConnection& db);
    double crediarioOfTheDay(const QDate& day, const QString& sql, QList<ReceivableLine>* lines, DbConnection& db);

    // The shifts offered by the window, by description.
    QStringList shiftNames();

    // Where the report's text is written and read back by the closing.
    static QString textPath(const QString& tempcaixa);

    static QString kindLabel(const QString& especie, const QString& es, DailyForm form);
    static QList<WorkRow> rulesFor(const CashRow& row, DailyForm form);
    static void appendRules(const CashRow& row, DailyForm form, QList<WorkRow>& out);

    static QString pendingFiscalMessage();
    static QString noShiftMessage() { return QStringLiteral("Turmo Não foi Selecionado, Por Favor Selecione !!!"); }

    static const QString SqlPending;
    static const QString SqlCashN;
    static const QString SqlCashA;
    static const QString SqlCashF;
    static const QString SqlDiscounts;
    static const QString SqlDiscountsA;
    static const QString SqlDiscountsA55;
    static const QString SqlCrediarioDia;
    static const QString SqlCrediarioDiaA;
    static const QString SqlCrediarioDiaA55;

    // An item of the products section, as read.
    struct SoldItem {
        QString note, produto, unidade, code, grupo;
        QVariant noteNumber, data, codigoProduto, funcionario, nome;
        double qt = 0, preco = 0, cheio = 0, desconto = 0, grupoCode = 99999, workPrice = 0, total = 0;
        int contador = 0;
        bool kg = false;
    };
    // A line of the groups section: a group's code, the name of its first item, and sums.
    struct GroupTotal {
        double codigo = 0;
        QString grupo;
        double qt = 0;
        double total = 0;
    };
    // A line of the sellers section.
    struct SellerTotal {
        QVariant codigo, nome;
        double total = 0;
    };
    // The sums of the items in the work table's order, as its statements give them (kSqlGroups,
    // kSqlSellersN and kSqlSellersA): grouped by code, in ascending order of code (none first),
    // named by the first item of each, summed in the items' order. `from`/`to` bound the items'
    // days (form N); invalid dates take every item.
    static QList<GroupTotal> groupsOf(const QList<SoldItem>& items);
    static QList<SellerTotal> sellersOf(const QList<SoldItem>& items, const QDate& from, const QDate& to);

private:
    // Where the movement lines put their fields.
    struct MovementLayout {
        int noteWidth, horaColumn, descColumn, descWidth;
        bool centred; // the amounts centred on their columns, else as right-aligned numbers
    };
    // What the sections of a report read and how wide their rules are.
    struct Sections {
        QDate day;
        ShiftWindow shift;
        DailyForm form;
        int ruleLength;
    };

    // Checks and shift shared by the reports; nullopt when the report must not go on.
    std::optional<ShiftWindow> start(const QDate& day, const QString& turno);
    void whole(DailyReportResult& result, const std::function<void()>& body);
    void setUpPage(FontPitch pitch);
    DailyForm formSetting() const;
    void header(const QDate& day, int rule, bool detailed);
    int movementLines(const QList<WorkRow>& rows, DailyForm labels, const MovementLayout& layout, int style);
    QList<WorkRow> detailedRows(DailyForm form);
    int summary(int line, const DailyTotals& t, DailyForm form, double dayChange, bool shiftStyles = false);
    void printGeneralSummary(const DailyTotals& t);
    void printShiftSummary(const DailyTotals& t);
    int sectionFrame(int line, const QString& title, const QString& heading, int ruleLength);
    int closeSection(int line);
    int printSections(int line, const Sections& at, const QList<ReceivableLine>& crediario, double crediarioTotal);
    int productsSection(int line, const Sections& at);
    QSqlQuery itemsQuery(const Sections& at, DbConnection& db);
    // The items with their payment codes, or (`codes` false) without form N's.
    QList<SoldItem> readItems(const Sections& at, DbConnection& db, bool codes = true);
    // What a page reads besides its cash rows: the discounts, the crediário of the day and,
    // for a detailed report that prints them, the products section's items.
    struct DayReads {
        double discounts = 0;
        double crediarioDia = 0;
        QList<ReceivableLine> crediario;
    };
    // Every read of a page from the shared tables, in one moment (MomentReads), in the order
    // the page takes them.
    // The digest is that of the server's copy of the items, when a later report reads them
    // there and the server can copy them.
    enum PageRead {
        ReadStamp,
        ReadCash,
        ReadDayChange,
        ReadItems,
        ReadItemCodes,
        ReadDay,
        ReadItemDigest,
        ReadEntries,
        ReadReceived,
        ReadSellers,
        PageReads
    };
    struct CashRead {
        QString sql;
        Binds binds;
    };
    // Starts them; an empty `crediarioSql` reads no crediário, `detailed` the sections' rows.
    void startReads(const Sections& at, const CashRead& cash, const QString& discountsSql, const QString& crediarioSql,
                    bool detailed);
    QList<CashRow> takeCash();
    std::optional<dailysql::Digest> takeDigest(PageRead read);
    double takeDayChange();
    SessionStamp takeStamp();
    DayReads& aheadReads();
    void startItemTexts();
    QList<QSqlRecord> takeRows(PageRead read);
    void dropAhead();
    QList<CashRow> readCashOn(DbConnection& db, const QString& statement, const QString& sql, const Binds& binds);
    QSqlQuery entriesQuery(const Sections& at, DbConnection& db);
    QSqlQuery receivedQuery(const Sections& at, DbConnection& db);
    QSqlQuery sellersSalesQuery(const Sections& at, DbConnection& db);
    bool keepsItems() const;
    void storeItems(const QList<SoldItem>& items, DailyForm form);
    static bool itemsCopiedByKey(const QList<SoldItem>& items);
    static QList<dailysql::CopyPart> itemCopyParts(const QList<SoldItem>& items, DailyForm form);
    void insertItems(const QList<SoldItem>& items);
    static void setPaymentCodes(QList<SoldItem>& items, const QHash<double, QString>& kinds);
    // The texts of an item's line, made apart from the page.
    struct ItemTexts {
        QString funcionario, note, unidade, codigoProduto, produto, qt, preco, total, mark;
    };
    static ItemTexts itemTexts(const SoldItem& item, DailyForm form);
    static QString itemMark(const SoldItem& item, DailyForm form);
    int itemLines(int line, const QList<SoldItem>& items, const QList<ItemTexts>& texts, DailyForm form,
                  double& discounts);
    void itemLine(int line, const ItemTexts& texts, DailyForm form);
    QList<GroupTotal> groupsOfWorkTable();
    int groupSection(int line, DailyForm form, int ruleLength, double discountsOfItems,
                     const QList<GroupTotal>& groups);
    int sellersSection(int line, const Sections& at);
    int entriesSection(int line, const Sections& at);
    int crediarioEntriesSection(int line, const Sections& at, const QList<ReceivableLine>& crediario, double total);
    int crediarioReceivedSection(int line, const Sections& at);
    // Form N's payment codes: the kind of the first cash row of each note number, from the rows
    // of the window's days and from those of the items' notes on other days.
    FirstRows paymentsOfDays(const ShiftWindow& shift, DbConnection& db);
    FirstRows paymentsOfNotes(const QList<SoldItem>& items, const ShiftWindow& shift, DbConnection& db);
    static QHash<double, QString> firstKinds(const FirstRows& days, const FirstRows& notes);
    void shiftTotals(DailyTotals& t, const ShiftWindow& shift, QList<WorkRow>* listed);
    void finish(int lastSectionEnd, const QDate& day, DailyReportResult& result, bool withButton);
    void end(const QDate& day, DailyReportResult& result, bool withButton);
    QString rule(int length) const { return QString(length, u'-'); }

    TDM& m_dm;
    ReportPrinter& m_printer;
    DbConnection& m_db;
    std::function<void(int)> m_progress;
    std::function<void(const QDate&, bool)> m_onPrinted;
    struct Ahead;
    std::unique_ptr<Ahead> m_ahead;
    bool m_stampsSession = true;
};
