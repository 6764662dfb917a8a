// caixa-bench-gen: writes one year of a busy store (2025) as tab-separated files, one per table,
// ready for LOAD DATA. The same seed and scale always give the same bytes.
//
//   caixa-bench-gen --saida DIR [--escala F] [--semente N]
//   caixa-bench-gen --versao
//
// At scale 1 the store sells 1.35 M times a year; every count that follows from sales (items,
// cash rows, instalments, goods received) scales with it. The sessions do not: there is always
// one per shift per day.

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace {

// Bump whenever the generated rows change: the cached files are then made again.
constexpr const char* kVersion = "caixa-bench-gen 3";
// Used when --semente is not given.
constexpr std::uint64_t kDefaultSeed = 20250101;
// Days run from 1 January to 31 December of this year; night sales after midnight of the last day
// are dated the day after.
constexpr int kYear = 2025;
// Multiplied by --escala: at 1/16 the year has 84,375 sales, spread over the days by dailySales.
constexpr double kSalesPerYear = 1'350'000;
// Goods-received lines per year at scale 1, spread evenly over the days with a carry by
// goodsReceived.
constexpr double kGoodsLinesPerYear = 22'000;

// --- random numbers ---------------------------------------------------------------------------

// xoshiro256**, seeded by splitmix64: fast, and the same sequence on every machine.
class Rng {
public:
    // Fills the four state words with successive splitmix64 outputs drawn from the seed, so each
    // seed gives one fixed starting state.
    explicit Rng(std::uint64_t seed)
    {
        for (auto& s : m_s) {
            seed += 0x9e3779b97f4a7c15ULL;
            std::uint64_t z = seed;
            z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
            z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
            s = z ^ (z >> 31);
        }
    }
    // The output comes from m_s[1] before the state moves on. Only shifts, xors, rotations and
    // multiplications on 64-bit words are used.
    std::uint64_t next()
    {
        const std::uint64_t result = rotl(m_s[1] * 5, 7) * 9;
        const std::uint64_t t = m_s[1] << 17;
        m_s[2] ^= m_s[0];
        m_s[3] ^= m_s[1];
        m_s[1] ^= m_s[2];
        m_s[0] ^= m_s[3];
        m_s[2] ^= t;
        m_s[3] = rotl(m_s[3], 45);
        return result;
    }
    // [0, n)
    int below(int n) { return int((next() >> 33) % std::uint64_t(n)); }
    // [a, b]
    int between(int a, int b) { return a + below(b - a + 1); }
    // [0, 1)
    double unit() { return double(next() >> 11) * 0x1.0p-53; }
    // unit() < p: chance(0) is never true and chance(1) is always true, since unit() lies in [0,
    // 1).
    bool chance(double p) { return unit() < p; }

private:
    // k must lie between 1 and 63 for both shifts to be defined; the calls use 7 and 45.
    static std::uint64_t rotl(std::uint64_t x, int k) { return (x << k) | (x >> (64 - k)); }
    // The constructor sets all four words before any draw.
    std::array<std::uint64_t, 4> m_s{};
};

// --- dates ------------------------------------------------------------------------------------

struct Date {
    // A civil date with no range check; fromDays gives only valid dates.
    int y, m, d;
};

// Days since 1970-01-01 (civil calendar).
int toDays(Date date)
{
    // Moves the start of the year to March so that the leap day falls last, then counts whole
    // 400-year eras. 1970-01-01 gives 0 and 2025-01-01 gives 20089.
    int y = date.y;
    const int m = date.m, d = date.d;
    y -= m <= 2;
    const int era = (y >= 0 ? y : y - 399) / 400;
    const int yoe = y - era * 400;
    // Day within the March-based year. For January, m + 9 = 10 gives (153 × 10 + 2) / 5 = 306, the
    // number of days from 1 March to 1 January.
    const int doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const int doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + doe - 719468;
}

// Inverse of toDays. 20089 gives year-of-era 24 and day 306 of the March-based year 2024, which
// comes back as 2025-01-01.
Date fromDays(int z)
{
    z += 719468;
    const int era = (z >= 0 ? z : z - 146096) / 146097;
    const int doe = z - era * 146097;
    const int yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const int y = yoe + era * 400;
    const int doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const int mp = (5 * doy + 2) / 153;
    const int d = doy - (153 * mp + 2) / 5 + 1;
    const int m = mp + (mp < 10 ? 3 : -9);
    return {y + (m <= 2), m, d};
}

// 0 = Sunday.
int weekday(int days)
{
    // Day 0 was a Thursday and gives 4; 2025-01-01 (20089) gives 3, a Wednesday. Adding 11 keeps
    // the sum positive before 1970, where % leaves a negative remainder: day −1 gives 3.
    return ((days % 7) + 11) % 7;
}

// --- output -----------------------------------------------------------------------------------

std::vector<std::string>& loadStatements()
{
    // A function-local static, so Table constructors can add to it during Generator's
    // construction; main writes it out after every table is closed.
    static std::vector<std::string> list;
    return list;
}

// One table file. Fields are written in the order of the LOAD DATA column list of the loader.
class Table {
public:
    // Also notes the table's LOAD DATA statement, with the columns in the order they are written.
    Table(const std::filesystem::path& folder, const char* name, const char* columns)
        : m_path(folder / (std::string(name) + ".tsv"))
    {
        // The file name is bare, so it is resolved from where the loader runs. utf8mb4 matches the
        // accented texts written here.
        loadStatements().push_back(std::string("LOAD DATA LOCAL INFILE '") + name + ".tsv' INTO TABLE " + name +
                                   " CHARACTER SET utf8mb4 (" + columns + ");");
        // Binary mode writes "\n" unchanged, which is the line end LOAD DATA reads.
        m_file = std::fopen(m_path.c_str(), "wb");
        if (!m_file) {
            std::fprintf(stderr, "Não foi possível criar %s\n", m_path.c_str());
            std::exit(1);
        }
        // Rows are gathered in memory and written in blocks of about 1 MiB by end() and flush().
        m_buffer.reserve(1 << 20);
    }
    // Flushes whatever end() left in the buffer before closing, so a table file is complete once
    // its Table is destroyed.
    ~Table()
    {
        flush();
        std::fclose(m_file);
    }
    // A copy would write to and close the same FILE as the original.
    Table(const Table&) = delete;
    Table& operator=(const Table&) = delete;

    // Backslash is LOAD DATA's escape character. A tab inside a value becomes backslash-tab, which
    // loads back as a tab inside the field rather than a column break.
    Table& text(std::string_view v)
    {
        sep();
        for (char c : v) {
            // The texts are ours and never carry these, but a tab would shift every column.
            if (c == '\t' || c == '\n' || c == '\\')
                m_buffer.push_back('\\');
            m_buffer.push_back(c);
        }
        return *this;
    }
    // \N is the form in which LOAD DATA reads SQL NULL.
    Table& null()
    {
        sep();
        m_buffer.append("\\N");
        return *this;
    }
    Table& integer(long long v)
    {
        sep();
        char buf[24];
        // to_chars writes no terminator, so the append stops at r.ptr; 24 bytes hold any long long
        // in decimal.
        const auto r = std::to_chars(buf, buf + sizeof buf, v);
        m_buffer.append(buf, r.ptr);
        return *this;
    }
    // An amount in cents, written with two decimals.
    Table& cents(long long v)
    {
        sep();
        // The sign is written first and the magnitude is split: -1234 becomes "-12.34", and 5
        // becomes "0.05".
        if (v < 0) {
            m_buffer.push_back('-');
            v = -v;
        }
        char buf[24];
        const auto r = std::to_chars(buf, buf + sizeof buf, v / 100);
        m_buffer.append(buf, r.ptr);
        m_buffer.push_back('.');
        m_buffer.push_back(char('0' + (v % 100) / 10));
        m_buffer.push_back(char('0' + v % 10));
        return *this;
    }
    // A quantity in thousandths.
    Table& milli(long long v)
    {
        sep();
        char buf[24];
        const auto r = std::to_chars(buf, buf + sizeof buf, v / 1000);
        m_buffer.append(buf, r.ptr);
        // Whole quantities get no decimals: 2000 becomes "2", 1500 becomes "1.500" and 250 becomes
        // "0.250".
        if (v % 1000) {
            char frac[5];
            std::snprintf(frac, sizeof frac, ".%03lld", v % 1000);
            m_buffer.append(frac);
        }
        return *this;
    }
    Table& date(int days)
    {
        // Days since 1970 are written as YYYY-MM-DD through text(), like every other field.
        const Date d = fromDays(days);
        char buf[16];
        std::snprintf(buf, sizeof buf, "%04d-%02d-%02d", d.y, d.m, d.d);
        return text(buf);
    }
    // Seconds of the day as "HH:MM:SS", the way the sales programs write the time.
    Table& time(int seconds)
    {
        char buf[16];
        // 3661 seconds gives "01:01:01". Callers pass values below 86400, having moved later times
        // to the next day.
        std::snprintf(buf, sizeof buf, "%02d:%02d:%02d", seconds / 3600, seconds / 60 % 60, seconds % 60);
        return text(buf);
    }
    // Ends the row and sets m_first again, so the first field of the next row gets no tab in front
    // of it.
    void end()
    {
        m_buffer.push_back('\n');
        m_first = true;
        ++m_rows;
        // Flushes once the buffer comes within 4 KiB of the 1 MiB reserved in the constructor.
        if (m_buffer.size() > (1 << 20) - 4096)
            flush();
    }
    long long rows() const { return m_rows; }

private:
    // Puts a tab between fields, and none before the first field of a row.
    void sep()
    {
        if (!m_first)
            m_buffer.push_back('\t');
        m_first = false;
    }
    // A short write ends the program with status 1 instead of leaving a truncated table behind.
    void flush()
    {
        if (!m_buffer.empty() && std::fwrite(m_buffer.data(), 1, m_buffer.size(), m_file) != m_buffer.size()) {
            std::fprintf(stderr, "Erro ao gravar %s\n", m_path.c_str());
            std::exit(1);
        }
        m_buffer.clear();
    }

    std::filesystem::path m_path;
    std::FILE* m_file = nullptr;
    std::string m_buffer;
    // True until the first field of the current row is written.
    bool m_first = true;
    // Rows ended so far; Generator::run prints them.
    long long m_rows = 0;
};

// --- the store --------------------------------------------------------------------------------

constexpr const char* kStore = "MAGAZINE BOA COMPRA LTDA";
// Branch name as the sale and cash rows carry it.
constexpr const char* kBranch = "Matriz Centro";
// Upper-case branch name, as the TROCO row and the session rows write it.
constexpr const char* kBranchUpper = "MATRIZ CENTRO";
// Register number on every TROCO, cash and session row.
constexpr const char* kNumCaixa = "001";

struct Shift {
    // Also serves as the cashier index plus one, and as the Turno text in sale and cash rows.
    int controle;
    const char* name;
    int start; // seconds of the day
    // In seconds. When start + length passes 86400, the shift ends on the next day.
    int length;
    const char* opens;
    const char* closes;
    // The three shares add up to 1.
    double share; // of the day's sales
};

// The night shift crosses midnight: its sales after 00:00 are dated the next day.
constexpr Shift kShifts[] = {
    {1, "MANHA", 6 * 3600, 8 * 3600, "06:00", "13:59", 0.38},
    {2, "TARDE", 14 * 3600, 8 * 3600, "14:00", "21:59", 0.47},
    {3, "NOITE", 22 * 3600, 8 * 3600, "22:00", "05:59", 0.15},
};

struct Employee {
    int code;
    std::string name;
};

struct Group {
    int code;
    const char* name;
};

// Items and products carry a group's code and name from here. A product without a group writes
// code 0 and an empty name.
constexpr Group kGroups[] = {
    {1, "CALÇADOS"},   {2, "CONFECÇÃO"},    {3, "ACESSÓRIOS"}, {4, "CAMA MESA E BANHO"},
    {5, "UTILIDADES"}, {6, "PERFUMARIA"},   {7, "INFANTIL"},   {8, "ESPORTES"},
    {9, "BRINQUEDOS"}, {10, "ELETRÔNICOS"}, {11, "PAPELARIA"}, {12, "MERCEARIA"},
};

struct Product {
    int code;
    std::string name;
    int group;       // index into kGroups, -1 without a group
    long long price; // cents
    // Sold by weight: its quantity is in thousandths of a kilo, and its price column holds the
    // amount of the line.
    bool kg;
};

// A payment kind as the sales programs write it: Descricao, Condicao, especie.
struct Payment {
    const char* descricao;
    const char* condicao;
    const char* especie;
    // Relative weight: pick scales its draw by the sum, so the weights need not add up to 1.
    double weight;
    bool fiscal; // gets an NFC-e
};

// Sale payments and their shares. Several kinds come in more than one spelling, as the stores
// have them.
constexpr Payment kPayments[] = {
    {"VENDA A VISTA", "DINHEIRO", "DINHEIRO", 0.265, true},
    {"VENDA A VISTA", "Dinheiro", "Dinheiro", 0.030, true},
    {"VENDA", "CARTÃO DE DEBITO", "CARTAO DEBITO", 0.205, true},
    {"VENDA", "CARTÃO DE DEBITO", "CARTÃO DE DEBITO", 0.040, true},
    {"VENDA", "CARTÃO DE CREDITO", "CARTAO CREDITO", 0.170, true},
    {"VENDA", "Cartão de Credito", "Cartão de Credito", 0.045, true},
    {"VENDA", "PIX", "PIX", 0.130, true},
    {"VENDA", "PIX", "Pagamento Instântaneo (PIX) Estático", 0.030, true},
    {"VENDA", "CHEQUE", "CHEQUE", 0.010, true},
    {"VENDA", "CREDITO LOJA", "CREDITO LOJA", 0.004, true},
    {"VENDA", "VALE TROCA", "VALE TROCA", 0.003, true},
};
// Chance per sale, drawn before the payment kind. Such a sale is paid in instalments and gets no
// NFC-e.
constexpr double kCrediarioShare = 0.024;
// Only sales of at least 200 cents are split.
constexpr double kSplitShare = 0.022; // sales paid with two kinds

// How an instalment is received, later, at the register.
constexpr Payment kReceipts[] = {
    {"RECEBIMENTO PARCELA", "DINHEIRO", "Recebimento Crediario Dinheiro", 0.55, false},
    {"RECEBIMENTO PARCELA", "CARTÃO DE DEBITO", "Recebimento Crediario Cartao Debito", 0.20, false},
    {"RECEBIMENTO PARCELA", "CARTÃO DE CREDITO", "Recebimento Crediario Cartao Credito", 0.10, false},
    {"RECEBIMENTO PARCELA", "PIX", "Recebimento Crediario Pix", 0.12, false},
    {"RECEBIMENTO PARCELA", "CHEQUE", "Recebimento Crediario Cheque", 0.03, false},
};

// Draws u in [0, total) and walks the options, taking away each weight until u falls below one.
// With the receipt weights 0.55, 0.20, … and u = 0.62, the walk leaves 0.07, which is below 0.20,
// so the second option is picked. The last option is returned if rounding leaves u past the end.
template <typename T, std::size_t N> const T& pick(Rng& rng, const T (&options)[N])
{
    double total = 0;
    for (const T& o : options)
        total += o.weight;
    double u = rng.unit() * total;
    for (const T& o : options) {
        if (u < o.weight)
            return o;
        u -= o.weight;
    }
    return options[N - 1];
}

// Seller names are built from these lists by index, not by draws, so they take nothing from the
// random stream.
const char* const kFirstNames[] = {"ANA",     "CARLOS",  "JOÃO",     "MARIA",  "JOSÉ",    "FERNANDA", "PAULO",
                                   "JULIANA", "MARCOS",  "PATRÍCIA", "RAFAEL", "LUCIANA", "ANDRÉ",    "CAMILA",
                                   "RODRIGO", "BEATRIZ", "LUCAS",    "ALINE",  "MÁRCIO",  "VANESSA"};
const char* const kLastNames[] = {"SOUZA", "LIMA",    "CONCEIÇÃO", "SILVA", "OLIVEIRA", "SANTOS", "PEREIRA",
                                  "COSTA", "ALMEIDA", "RIBEIRO",   "GOMES", "MARTINS",  "ARAÚJO", "BARBOSA"};
// A product name is one word, one kind and the product code, so no two names are alike.
const char* const kProductWords[] = {"TÊNIS",   "SANDÁLIA", "CAMISETA", "CALÇA",  "CINTO",   "MEIA",     "BOLSA",
                                     "TOALHA",  "LENÇOL",   "CANECA",   "PANELA", "PERFUME", "SABONETE", "BONÉ",
                                     "BERMUDA", "VESTIDO",  "CARRINHO", "BOLA",   "FONE",    "CADERNO",  "CAFÉ"};
const char* const kProductKinds[] = {"MASCULINO", "FEMININO", "INFANTIL", "ALGODÃO", "COURO",  "ESPORTIVO",
                                     "CLÁSSICO",  "PREMIUM",  "BÁSICO",   "LUXO",    "CASUAL", "TRADICIONAL"};
// Expense descriptions; one is drawn for each expense row.
const char* const kExpenses[] = {
    "COMPRA DE MATERIAL DE LIMPEZA", "CAFÉ E AÇÚCAR",          "FRETE DE ENTREGA", "CONSERTO DA PORTA",
    "MATERIAL DE ESCRITÓRIO",        "LANCHE DOS FUNCIONÁRIOS"};

// main requires out to be set and scale to be above 0.
struct Options {
    std::filesystem::path out;
    double scale = 1.0;
    std::uint64_t seed = kDefaultSeed;
};

// What a shift's cash rows carry besides the sales, kept by time so that the row numbers run
// with the clock.
struct CashEvent {
    // Days since 1970; an event past midnight is moved to the next day.
    int days;
    // Seconds within that day, below 86400 once generateShift has normalised it.
    int seconds;
    int kind; // 0 receipt of an instalment, 1 withdrawal, 2 expense, 3 reinforcement, 4 return,
              // 5 supplier paid in cash, 6 boleto received, 7 exchange difference
    long long cents;
    // The seller's code for a receipt and the manager's for other movements; event() only reads it
    // for receipts.
    int employee;
    int client;
    int payment; // index into kReceipts for receipts
};

// An instalment to be paid at the register on a later day.
struct PendingReceipt {
    long long cents;
    int client;
    int employee;
    int payment;
};

class Generator {
public:
    // The seven tables fed by the sales open here in this order, which is also their order in
    // carga.sql. The reference tables follow when run() calls reference().
    explicit Generator(const Options& o)
        : m_o(o)
        , m_rng(o.seed)
        , m_caixa(
              o.out, "caixa",
              "Controle, CodigoNota, CodigoCliente, CodigoFuncionario, Descricao, Data, Credito, Debito, valor, Opcao, Tipo, Usuario, Tp, Condicao, Hora, Turno, especie, codigofilial, filial, es, nfce, serienfce, NomeFuncionario, NomeFunciionario, troco, TipoNotaFiscal, NFCancelada, idAberturaCaixa, NumCaixa, datamovimento")
        , m_saida(o.out, "saida",
                  "Codigonota, Data, Desconto, Total, turno, nfce, serienfce, tiponotafiscal, nfcancelada, usuario")
        , m_itens(
              o.out, "itenssaida",
              "Contador, Codigonota, Data, Codigoproduto, Produto, CodigoGrupo, Grupo, DescParcela, Qt, Preco, desconto, PrecoCusto, CodigoFuncionario, nomefunciionario, Codigocliente, Cliente, hora, codigofilial, filial, Turno, NFCancelada, nfce, UN, precocheio, tiponotafiscal")
        , m_receber(
              o.out, "receber",
              "Controle, CodigoNota, CodigoCliente, CodigoFuncionario, nome, NomeCliente, DataEmissao, DataVenc, DataQuitacao, Valor, TotalPg, especie, opcaovenda, turno, nfce, nfcancelada, tiponotafiscal")
        , m_abre(
              o.out, "abrefechacaixa",
              "Controle, NumCaixa, DataAbertura, HoraAbertura, UsuarioCaixa, turno, maquina, troco, DataFechamento, HoraFechamento, UsuarioFechamento, codigofilial, filial, descturno")
        , m_sangria(o.out, "sangriareforco", "id, tipo, data, descricao, usuario, especie, datamovimento, hora, valor")
        , m_notas(o.out, "itensnota",
                  "Controle, Codigonota, Data, Codigoproduto, Produto, Qt, Preco, usuario, nfcancelada, turno")
    {
    }

    // Draws in a fixed order: reference data first, since the products come from the stream, then
    // day by day, each day's shifts in turn and then its goods received.
    void run()
    {
        reference();
        const int first = toDays({kYear, 1, 1});
        const int last = toDays({kYear, 12, 31});
        // One slot per day of the year plus one. Paid instalments are filed here by day before
        // that day is generated.
        m_receipts.assign(std::size_t(last - first + 2), {});
        // The day counts are computed for the whole year first, so the rounding remainder can
        // carry across days.
        const std::vector<int> perDay = dailySales(first, last);
        for (int day = first; day <= last; ++day)
            generateDay(day, first, perDay[std::size_t(day - first)]);
        // Row counts of the main tables on stdout.
        std::printf("caixa %lld\nitenssaida %lld\nsaida %lld\nreceber %lld\nitensnota %lld\nabrefechacaixa %lld\n",
                    m_caixa.rows(), m_itens.rows(), m_saida.rows(), m_receber.rows(), m_notas.rows(), m_abre.rows());
    }

private:
    // Writes the lookup tables and fills m_sellers, m_manager, m_cashiers and m_products, which
    // the sales use.
    void reference()
    {
        {
            // Each reference table lives in its own block, so its file is flushed and closed at
            // the end of the block.
            Table t(
                m_o.out, "configuracao",
                "Controle, Nome, Endereco, Bairro, Cidade, Estado, Cep, Tel1, Tel2, Fax, Email, Setor, Cpf, Cnpj, Insc, NomeResponsavel, Email02");
            t.integer(1)
                .text(kStore)
                .text("Avenida Brasil, 1500")
                .text("Centro")
                .text("Campinas")
                .text("SP")
                .text("13010000")
                .text("(19) 3232-4000")
                .text("(19) 3232-4001")
                .text("")
                .text("contato@boacompra.example")
                .text("VAREJO")
                .text("")
                .text("12345678000190")
                .text("244123456119")
                .text("Márcia Albuquerque")
                .text("financeiro@boacompra.example");
            t.end();
        }
        {
            Table t(m_o.out, "filial", "Codigofilial, Nomefilial, Obs");
            t.integer(1).text(kBranch).text("Loja principal");
            t.end();
        }
        {
            Table t(m_o.out, "turno", "controle, descricao, horaabertura, horafechamento");
            for (const Shift& s : kShifts) {
                t.integer(s.controle).text(s.name).text(s.opens).text(s.closes);
                t.end();
            }
        }
        // Sellers 1..20; 21 is the manager, 22..24 the cashiers.
        for (int i = 1; i <= 20; ++i)
            m_sellers.push_back({i, std::string(kFirstNames[(i * 7) % 20]) + ' ' + kLastNames[(i * 5) % 14]});
        // Code 21. event() writes it on the manager's movements, and the session rows name it as
        // the one who closes.
        m_manager = {21, "GERENTE"};
        for (int i = 0; i < 3; ++i)
            m_cashiers.push_back({22 + i, "CAIXA" + std::to_string(i + 1)});
        {
            Table t(m_o.out, "funcionario", "Codigofuncionario, nomefuncionario, Ativo");
            for (const Employee& e : m_sellers) {
                // Seller 17 is the only one written as inactive.
                t.integer(e.code).text(e.name).text(e.code == 17 ? "N" : "S");
                t.end();
            }
            t.integer(m_manager.code).text(m_manager.name).text("S");
            t.end();
            for (const Employee& e : m_cashiers) {
                t.integer(e.code).text(e.name).text("S");
                t.end();
            }
        }
        {
            Table t(m_o.out, "setup_i", "Codigo, USUARIO, setor, SENHA, contrasenha, CODFUN, apelido");
            // CODFUN holds the employee code as text: "021" for the manager and "022" to "024" for
            // the cashiers.
            t.integer(1).text("GERENTE").text("GERENCIAL").text("1234").text("").text("021").text("Márcia");
            t.end();
            for (int i = 0; i < 3; ++i) {
                t.integer(2 + i)
                    .text(m_cashiers[std::size_t(i)].name)
                    .text("CAIXA")
                    .text("1111")
                    .text("")
                    .text("02" + std::to_string(2 + i))
                    .text("Operador do caixa");
                t.end();
            }
        }
        {
            Table t(m_o.out, "grupo", "codigogrupo, descricao");
            for (const Group& g : kGroups) {
                t.integer(g.code).text(g.name);
                t.end();
            }
        }
        {
            Table t(
                m_o.out, "produto",
                "controle, codigoproduto, descricao, codigogrupo, descricaogrupo, quantidade, Estminimo, QtMinima, un");
            // 2000 products, with codes 1001 to 3000.
            for (int i = 0; i < 2000; ++i) {
                Product p;
                p.code = 1001 + i;
                // Every 97th product, starting with the first, has no group: 21 of the 2000.
                p.group = i % 97 == 0 ? -1 : m_rng.below(int(std::size(kGroups)));
                // 40 products are sold by weight: those at index 7, 57, 107 and so on.
                p.kg = i % 50 == 7;
                p.name = std::string(kProductWords[m_rng.below(int(std::size(kProductWords)))]) + ' ' +
                         kProductKinds[m_rng.below(int(std::size(kProductKinds)))] + ' ' + std::to_string(p.code);
                // Unit prices end in 90 cents: between(3, 400) = 30 gives 2990. Products sold by
                // weight cost 9.90 to 89.90 per kilo.
                p.price = p.kg ? m_rng.between(990, 8990) : (m_rng.between(3, 400) * 100 - 10);
                t.integer(i + 1).integer(p.code).text(p.name);
                if (p.group < 0)
                    t.integer(0).text("");
                else
                    t.integer(kGroups[p.group].code).text(kGroups[p.group].name);
                // Stock from 0 to 300, both minimums 5. The unit is KG for products by weight, UN
                // for those whose index is not a multiple of 3 and PR for the rest.
                t.integer(m_rng.between(0, 300)).integer(5).integer(5).text(p.kg ? "KG" : (i % 3 ? "UN" : "PR"));
                t.end();
                // Kept in code order, so a product's index is its code minus 1001.
                m_products.push_back(std::move(p));
            }
        }
        {
            Table t(m_o.out, "saldoinicial", "id, saldoinicial, data, saldofinal");
            // A single row: an opening balance of 500.00 on the last day of the year before.
            t.integer(1).cents(50000).date(toDays({kYear - 1, 12, 31})).cents(50000);
            t.end();
        }
    }

    // The year's sales spread over the days: busier on Fridays and Saturdays, in November and
    // in December, quieter on Sundays. Rounded with the remainder carried, so the sum is exact.
    std::vector<int> dailySales(int first, int last)
    {
        // Indexed by month − 1, January first.
        static const double month[] = {0.90, 0.85, 0.95, 0.95, 1.00, 0.95, 1.00, 0.95, 0.95, 1.00, 1.15, 1.45};
        // Indexed by weekday(), from 0 for Sunday to 6 for Saturday.
        static const double week[] = {0.70, 0.95, 0.95, 1.00, 1.05, 1.20, 1.30};
        std::vector<double> weight;
        double sum = 0;
        for (int day = first; day <= last; ++day) {
            double w = month[fromDays(day).m - 1] * week[weekday(day)];
            const Date d = fromDays(day);
            // 15 to 24 December are weighted 1.4 times more on top of their month and weekday.
            if (d.m == 12 && d.d >= 15 && d.d <= 24)
                w *= 1.4;
            weight.push_back(w);
            sum += w;
        }
        const double total = kSalesPerYear * m_o.scale;
        std::vector<int> out;
        double carried = 0;
        for (double w : weight) {
            // Each day takes its share plus what earlier days left over. Shares of 3.4, 3.4 and
            // 3.2 give 3 (carrying 0.4), then 4 (carrying −0.2), then 3: ten in all.
            carried += total * w / sum;
            const int n = int(std::floor(carried + 0.5));
            out.push_back(n);
            carried -= n;
        }
        return out;
    }

    int itemsPerSale()
    {
        // Mean 3.25 items per sale.
        static const double p[] = {0.254, 0.20, 0.17, 0.12, 0.09, 0.07, 0.05, 0.03, 0.016};
        // u is walked down the table. u = 0.5 passes 0.254, leaving 0.246; passes 0.20, leaving
        // 0.046; then falls below 0.17, so the sale has 3 items.
        double u = m_rng.unit();
        for (int i = 0; i < int(std::size(p)); ++i) {
            if (u < p[i])
                return i + 1;
            u -= p[i];
        }
        return 10 + m_rng.below(6);
    }

    const Product& product()
    {
        // A few products sell far more than the rest.
        const double u = m_rng.unit();
        // Cubing u pushes the index toward the front: the half of all draws with u < 0.5 land in
        // the first 250 of the 2000 products.
        return m_products[std::size_t(double(m_products.size()) * u * u * u)];
    }

    void generateDay(int day, int first, int sales)
    {
        // Shifts run in table order, so session numbers and cash rows follow the clock through the
        // day.
        for (const Shift& s : kShifts)
            generateShift(day, first, s, int(std::lround(sales * s.share)));
        // The day's goods are received after its three shifts.
        goodsReceived(day);
    }

    void generateShift(int day, int first, const Shift& s, int sales)
    {
        // Each shift has its own cashier: the first for MANHA, the second for TARDE and the third
        // for NOITE.
        const Employee& cashier = m_cashiers[std::size_t(s.controle - 1)];
        // One session per shift per day, numbered from 1. It is the idAberturaCaixa of the shift's
        // cash rows and the key of its abrefechacaixa row.
        const int session = ++m_session;
        // The opening falls up to ten minutes after the shift starts.
        const int opening = s.start + m_rng.between(0, 600);
        // A change fund of 150.00 or 200.00, in cents.
        const long long change = (m_rng.chance(0.5) ? 150 : 200) * 100;
        // Only NOITE closes on the next day: 22:00 plus 8 h reaches 86400.
        const int closeDays = s.start + s.length >= 86400 ? day + 1 : day;
        // For NOITE, 79200 + 28800 − 60 = 107940, which wraps to 21540 (05:59), plus up to 15
        // minutes.
        const int closing = (s.start + s.length - 60 + m_rng.between(0, 900)) % 86400;

        // The change fund, as the opening writes it.
        m_caixa.integer(++m_controle)
            .text(std::to_string(session))
            .integer(9999)
            .integer(cashier.code)
            .text("TROCO")
            .date(day)
            .cents(change)
            .cents(0)
            .cents(change)
            .text("2")
            .text("CREDITO")
            .text(cashier.name)
            .text("1")
            .text("TROCO")
            .time(opening)
            .null()
            .text("AD.TROCO")
            .integer(1)
            .text(kBranchUpper)
            .text("E")
            .null()
            .null()
            .text(cashier.name)
            .text(cashier.name)
            .cents(change)
            .null()
            .text("N")
            .integer(session)
            .text(kNumCaixa)
            .date(day);
        // The TROCO row is the session's first cash row and is written before any sale.
        m_caixa.end();

        // Sale times, in order: the notes are numbered as the sales happen.
        std::vector<int> times(std::size_t(std::max(sales, 0)));
        // Times count from midnight of the session's day. NOITE's can pass 86400 and are moved to
        // the next day when written.
        for (int& t : times)
            t = s.start + m_rng.below(s.length);
        // Sorted so that note numbers and Controle values rise with the time of sale.
        std::sort(times.begin(), times.end());

        // What else goes through the register in this shift, by time.
        std::vector<CashEvent> events;
        const int receiptDay = day - first;
        // Instalments filed for this day and this shift become receipt events at random times
        // within the shift.
        for (const PendingReceipt& r : m_receiptsFor(receiptDay, s.controle))
            events.push_back({day, s.start + m_rng.below(s.length), 0, r.cents, r.employee, r.client, r.payment});
        // Movements are made by the manager, with client 1.
        const auto movement = [&](int kind, long long cents) {
            events.push_back({day, s.start + m_rng.below(s.length), kind, cents, m_manager.code, 1, 0});
        };
        // Withdrawals grow with the square root of the scale: 3 at scale 1, and at 1/16, 3 × 0.25
        // = 0.75, which rounds to 1. Scales under 0.01 count as 0.01.
        const int withdrawals = std::max(1, int(std::lround(3 * std::sqrt(std::max(m_o.scale, 0.01)))));
        for (int i = 0; i < withdrawals; ++i)
            movement(1, m_rng.between(2, 20) * 5000);
        if (m_rng.chance(0.6))
            movement(2, m_rng.between(500, 15000));
        if (m_rng.chance(0.3))
            movement(3, m_rng.between(1, 4) * 5000);
        if (m_rng.chance(0.5))
            movement(4, m_rng.between(1000, 30000));
        if (m_rng.chance(0.1))
            movement(5, m_rng.between(5000, 50000));
        if (m_rng.chance(0.3))
            movement(6, m_rng.between(5000, 60000));
        if (m_rng.chance(0.3))
            movement(7, m_rng.between(100, 5000));
        // Night-shift events past midnight are moved to the next day, as the sales are.
        for (CashEvent& e : events)
            if (e.seconds >= 86400) {
                e.seconds -= 86400;
                e.days += 1;
            }
        // Ordered by day and then by second, the same order the sale times follow.
        std::sort(events.begin(), events.end(), [](const CashEvent& a, const CashEvent& b) {
            return a.days != b.days ? a.days < b.days : a.seconds < b.seconds;
        });

        std::size_t nextEvent = 0;
        for (int t : times) {
            const int saleDays = t >= 86400 ? day + 1 : day;
            const int saleSeconds = t % 86400;
            // Events up to and including a sale's second go before that sale, so Controle follows
            // the clock across both events and sales.
            while (nextEvent < events.size() &&
                   (events[nextEvent].days < saleDays ||
                    (events[nextEvent].days == saleDays && events[nextEvent].seconds <= saleSeconds)))
                event(events[nextEvent++], s, session);
            sale(day, saleDays, saleSeconds, s, session, cashier);
        }
        // Events after the last sale, or all of them in a shift with no sales.
        while (nextEvent < events.size())
            event(events[nextEvent++], s, session);

        // The session row is written last, after the shift's cash rows, with the closing time and
        // the manager as the one who closes.
        m_abre.integer(session)
            .text(kNumCaixa)
            .date(day)
            .time(opening)
            .text(cashier.name)
            .integer(s.controle)
            .text("CAIXA01-caixa")
            .cents(change)
            .date(closeDays)
            .time(closing)
            .text(m_manager.name)
            .integer(1)
            .text(kBranchUpper)
            .text(s.name);
        m_abre.end();
    }

    // Returns copies of the receipts filed for that day index and shift; an index outside the
    // table gives none.
    std::vector<PendingReceipt> m_receiptsFor(int dayIndex, int shift)
    {
        std::vector<PendingReceipt> out;
        if (dayIndex < 0 || std::size_t(dayIndex) >= m_receipts.size())
            return out;
        for (const auto& [s, r] : m_receipts[std::size_t(dayIndex)])
            if (s == shift)
                out.push_back(r);
        return out;
    }

    void event(const CashEvent& e, const Shift& s, int session)
    {
        // A receipt is written under the seller who made the sale: codes 1 to 20 map to
        // m_sellers[code − 1]. Kinds 4, 6 and 7 draw a seller below; the others use the manager.
        const Employee& who = e.kind == 0 ? m_sellers[std::size_t(e.employee - 1)] : m_manager;
        switch (e.kind) {
        case 0: { // instalment received, with the shift it was paid in
            const Payment& p = kReceipts[e.payment];
            // Turno here is the shift that takes the payment, not the shift of the sale.
            cashRow(e, who, nullptr, p.descricao, e.cents, 0, nullptr, "CREDITO", "CAIXA1", nullptr, p.condicao,
                    p.especie, "E", std::to_string(s.controle).c_str(), session, e.client);
            return;
        }
        case 1: // withdrawal, as the movement writes it
            cashRow(e, who, nullptr, "SANGRIA PARA O COFRE", 0, e.cents, "0", "DEBITO", "GERENTE", "1", "SANGRIA",
                    "SANGRIA", "S", nullptr, session, 1);
            // Withdrawals, expenses and reinforcements also go to sangriareforco, with 'S' for
            // money out and 'R' for money in.
            register_('S', e, "SANGRIA PARA O COFRE", "SANGRIA");
            return;
        case 2: {
            const char* what = kExpenses[m_rng.below(int(std::size(kExpenses)))];
            cashRow(e, who, nullptr, what, 0, e.cents, "0", "DEBITO", "GERENTE", "1", "DINHEIRO", "DINHEIRO", "S",
                    nullptr, session, 1);
            register_('S', e, what, "DESPESAS");
            return;
        }
        case 3:
            cashRow(e, who, nullptr, "REFORÇO DE TROCO", e.cents, 0, "0", "CREDITO", "GERENTE", "1", "DINHEIRO",
                    "DINHEIRO", "E", nullptr, session, 1);
            register_('R', e, "REFORÇO DE TROCO", "REFORÇO");
            return;
        case 4:
            // Returns, boletos and exchange differences name a random seller and a client code
            // from 1 to 5000.
            cashRow(e, m_sellers[std::size_t(m_rng.below(20))], nullptr, "DEVOLUÇÃO DE MERCADORIA", 0, e.cents, nullptr,
                    "DEBITO", "CAIXA1", nullptr, "DINHEIRO", "DEVOLUCAO", "S", std::to_string(s.controle).c_str(),
                    session, m_rng.between(1, 5000));
            return;
        case 5:
            cashRow(e, who, nullptr, "PAGAMENTO FORNECEDOR", 0, e.cents, nullptr, "DEBITO", "GERENTE", nullptr,
                    "DINHEIRO", "Pagamento Pagar Dinheiro", "S", std::to_string(s.controle).c_str(), session, 0);
            return;
        case 6:
            cashRow(e, m_sellers[std::size_t(m_rng.below(20))], nullptr, "BOLETO RECEBIDO", e.cents, 0, nullptr,
                    "CREDITO", "CAIXA1", nullptr, "BOLETO", "BOLETO", "E", std::to_string(s.controle).c_str(), session,
                    m_rng.between(1, 5000));
            return;
        case 7:
            cashRow(e, m_sellers[std::size_t(m_rng.below(20))], nullptr, "DIFERENÇA NA TROCA", e.cents, 0, nullptr,
                    "CREDITO", "CAIXA1", nullptr, "DINHEIRO", "Diferença na Troca", "E",
                    std::to_string(s.controle).c_str(), session, m_rng.between(1, 5000));
            return;
        }
    }

    // One sangriareforco row. Its data and datamovimento are both the event's day.
    void register_(char tipo, const CashEvent& e, const char* descricao, const char* especie)
    {
        m_sangria.integer(++m_sangriaId)
            .text(std::string(1, tipo))
            .date(e.days)
            .text(descricao)
            .text("GERENTE")
            .text(especie)
            .date(e.days)
            .time(e.seconds)
            .cents(e.cents);
        m_sangria.end();
    }

    // One cash row (columns of the loader's list for caixa).
    void cashRow(const CashEvent& e, const Employee& who, const char* nota, const char* descricao, long long credito,
                 long long debito, const char* opcao, const char* tipo, const char* usuario, const char* tp,
                 const char* condicao, const char* especie, const char* es, const char* turno, int session, int client)
    {
        // Writes the fields in the order of m_caixa's column list, with null pointers written as
        // \N. valor is credito + debito, and at every call one of the two is 0.
        Table& t = m_caixa;
        t.integer(++m_controle);
        nota ? t.text(nota) : t.null();
        t.integer(client).integer(who.code).text(descricao).date(e.days).cents(credito).cents(debito).cents(credito +
                                                                                                            debito);
        opcao ? t.text(opcao) : t.null();
        t.text(tipo).text(usuario);
        tp ? t.text(tp) : t.null();
        t.text(condicao).time(e.seconds);
        turno ? t.text(turno) : t.null();
        t.text(especie)
            .integer(1)
            .text(kBranch)
            .text(es)
            .null()
            .null()
            .text(who.name)
            .text(who.name)
            .cents(0)
            .null()
            .text("N")
            .integer(session)
            .text(kNumCaixa)
            .date(e.days);
        t.end();
    }

    void sale(int sessionDay, int days, int seconds, const Shift& s, int session, const Employee& cashier)
    {
        // Note numbers start at 100001 and rise by one per sale.
        const long long nota = ++m_nota;
        const std::string notaText = std::to_string(nota);
        const Employee& seller = m_sellers[std::size_t(m_rng.below(20))];
        // 60 % of sales go to client 1, written as CONSUMIDOR on the items; the rest go to a
        // client code from 2 to 40000.
        const int client = m_rng.chance(0.6) ? 1 : m_rng.between(2, 40000);
        // A cancelled sale writes "S" in every NFCancelada column, and its instalments are never
        // paid.
        const bool cancelled = m_rng.chance(0.003);
        const bool crediario = m_rng.chance(kCrediarioShare);
        const bool exchange = m_rng.chance(0.01);
        const std::string turno = std::to_string(s.controle);
        const char* nc = cancelled ? "S" : "N";
        // Instalment sales get 0, which writes \N in the NFC-e columns. Other sales take the next
        // number from 500001.
        const int nfce = crediario ? 0 : ++m_nfce;

        // Items first: the sale's total is theirs.
        long long total = 0;
        const int items = itemsPerSale();
        for (int i = 0; i < items; ++i) {
            const Product& p = product();
            // Quantity in thousandths: 0.100 to 3.000 kg for products by weight; otherwise 1 unit
            // four times in five and 2 to 4 units the rest of the time.
            const long long qt =
                p.kg ? m_rng.between(100, 3000) : 1000LL * (m_rng.chance(0.8) ? 1 : m_rng.between(2, 4));
            const long long full = p.kg ? p.price * qt / 1000 : p.price * qt / 1000;
            // With a price of 2990 and 2 units: full is 5980, a 10 % discount is 598, and the
            // price column is 2990 − 598 × 1000 / 2000 = 2691.
            const long long discount = m_rng.chance(0.05) ? full / 10 : 0;
            // For goods sold by weight the price column carries the line's amount.
            const long long price = p.kg ? full - discount : p.price - discount * 1000 / qt;
            total += full - discount;
            Table& t = m_itens;
            t.integer(++m_item).integer(nota).date(days).integer(p.code).text(p.name);
            if (p.group < 0)
                t.integer(0).text("");
            else
                t.integer(kGroups[p.group].code).text(kGroups[p.group].name);
            t.text(exchange ? "TROCA" : "")
                .milli(qt)
                .cents(price)
                .cents(discount)
                .cents(p.price * 45 / 100)
                .integer(seller.code)
                .text(seller.name)
                .integer(client)
                .text(client == 1 ? "CONSUMIDOR" : "CLIENTE")
                .time(seconds)
                .integer(1)
                .text(kBranch)
                .text(turno)
                .text(nc);
            nfce ? t.integer(nfce) : t.null();
            t.text(p.kg ? "KG" : "UN").cents(p.price).integer(65);
            t.end();
        }
        // Only instalment sales get a discount on the whole sale: 5 % of the items' total, one
        // time in ten.
        const long long saleDiscount = crediario && m_rng.chance(0.1) ? total / 20 : 0;
        total -= saleDiscount;

        // saida holds the total after that discount, which is also the amount the payment rows
        // below carry.
        m_saida.integer(nota).date(days).cents(saleDiscount).cents(total).text(turno);
        nfce ? m_saida.integer(nfce) : m_saida.null();
        m_saida.integer(1).integer(65).text(nc).text(cashier.name);
        m_saida.end();

        // One payment row in caixa. datamovimento is the session's day while Data is the sale's
        // day; the two differ for NOITE sales after midnight.
        const auto row = [&](const Payment& p, long long amount) {
            Table& t = m_caixa;
            t.integer(++m_controle)
                .text(notaText)
                .integer(client)
                .integer(seller.code)
                .text(p.descricao)
                .date(days)
                .cents(amount)
                .cents(0)
                .cents(amount)
                .null()
                .text("CREDITO")
                .text(cashier.name)
                .null()
                .text(p.condicao)
                .time(seconds)
                .text(turno)
                .text(p.especie)
                .integer(1)
                .text(kBranch)
                .text("E");
            // Instalment sales write \N for both the NFC-e number and its series; other sales
            // write the number and series 1.
            nfce ? t.integer(nfce) : t.null();
            nfce ? t.integer(1) : t.null();
            t.text(seller.name)
                .text(seller.name)
                .cents(0)
                .integer(65)
                .text(nc)
                .integer(session)
                .text(kNumCaixa)
                .date(sessionDay);
            t.end();
        };

        if (crediario) {
            static constexpr Payment kCrediario{"VENDA", "Crediario", "CREDIARIO", 0, false};
            row(kCrediario, total);
            // 1 to 5 instalments; the rounding remainder goes to the last one.
            const int parts = m_rng.between(1, 5);
            const long long each = total / parts;
            for (int k = 1; k <= parts; ++k) {
                // A total of 1000 in 3 parts gives 333, 333 and 334.
                const long long v = k == parts ? total - each * (parts - 1) : each;
                const int due = days + 30 * k;
                const int lastDay = toDays({kYear, 12, 31});
                // An instalment can be paid only if its due date minus 3 days falls within the
                // year, and then it is paid 85 % of the time.
                const bool paid = !cancelled && due - 3 <= lastDay && m_rng.chance(0.85);
                int paidOn = due + m_rng.between(-5, 10);
                paidOn = std::min(paidOn, lastDay);
                // Paid from 5 days early to 10 days late, but never after 31 December and never on
                // the day of the sale.
                paidOn = std::max(paidOn, days + 1);
                Table& t = m_receber;
                t.integer(++m_receberId)
                    .text(notaText)
                    .integer(client)
                    .integer(seller.code)
                    .text(seller.name)
                    .text("CLIENTE " + std::to_string(client))
                    .date(days)
                    .date(due);
                paid ? t.date(paidOn) : t.null();
                t.cents(v)
                    .cents(paid ? v : 0)
                    .text("CREDIARIO")
                    .text("CREDIARIO")
                    .text(turno)
                    .null()
                    .text(nc)
                    .integer(65);
                t.end();
                if (paid) {
                    // Index of the drawn receipt kind within kReceipts, kept for event().
                    const int kind = int(&pick(m_rng, kReceipts) - kReceipts);
                    const int shift = 1 + m_rng.below(3);
                    // Filed by day of the year. paidOn is at least the day after the sale, so that
                    // day has not been generated yet.
                    m_receipts[std::size_t(paidOn - toDays({kYear, 1, 1}))].push_back(
                        {shift, PendingReceipt{v, client, seller.code, kind}});
                }
            }
            return;
        }
        // Drawn before the split is decided; a split sale does not use it.
        const Payment& p = pick(m_rng, kPayments);
        if (m_rng.chance(kSplitShare) && total >= 200) {
            // Part in cash, the rest on the card.
            const long long cash = total * m_rng.between(20, 60) / 100;
            // A total of 10000 with 35 % drawn puts 3500 on kPayments[0] and 6500 on kPayments[2]
            // or kPayments[4], the first debit-card or first credit-card kind.
            row(kPayments[0], cash);
            row(kPayments[2 + m_rng.below(2) * 2], total - cash);
        } else {
            row(p, total);
        }
    }

    void goodsReceived(int day)
    {
        // About 60 lines a day at scale 1, in notes of 5 to 20 lines, received in the morning.
        m_goodsCarry += kGoodsLinesPerYear * m_o.scale / 365.0;
        while (m_goodsCarry >= 1) {
            // A note holds 5 to 20 lines, but never more than the whole lines carried. At 1/16,
            // 22000 / 16 / 365 ≈ 3.77 lines a day, so notes there have 3 or 4 lines.
            const int lines = std::min(int(m_goodsCarry), m_rng.between(5, 20));
            const int nota = ++m_goodsNota;
            // Seven notes in ten go to shift 1 and the rest to shift 2.
            const int shift = m_rng.chance(0.7) ? 1 : 2;
            for (int i = 0; i < lines; ++i) {
                const Product& p = m_products[std::size_t(m_rng.below(int(m_products.size())))];
                m_notas.integer(++m_notaLine)
                    .integer(nota)
                    .date(day)
                    .integer(p.code)
                    .text(p.name)
                    .integer(m_rng.between(6, 120))
                    .cents(p.price * 45 / 100)
                    .text("GERENTE")
                    .text(m_rng.chance(0.01) ? "S" : "N")
                    .text(std::to_string(shift));
                m_notas.end();
            }
            // The fraction left over carries to the next day.
            m_goodsCarry -= lines;
        }
    }

    Options m_o;
    Rng m_rng;
    // Destroyed with the Generator, which flushes and closes their files.
    Table m_caixa, m_saida, m_itens, m_receber, m_abre, m_sangria, m_notas;
    std::vector<Employee> m_sellers, m_cashiers;
    Employee m_manager;
    std::vector<Product> m_products;
    // Instalments paid on a day (index from 1 January), with the shift they are paid in.
    std::vector<std::vector<std::pair<int, PendingReceipt>>> m_receipts;
    // Pre-incremented, so the first Controle is 1 and the first sale note is 100001.
    long long m_controle = 0, m_nota = 100000, m_item = 0, m_receberId = 0, m_notaLine = 0;
    // The first session is 1, the first NFC-e 500001 and the first goods note 70001.
    int m_session = 0, m_nfce = 500000, m_sangriaId = 0, m_goodsNota = 70000;
    // Goods lines owed but not yet written.
    double m_goodsCarry = 0;
};

[[noreturn]] void usage()
{
    // Written to stderr, followed by exit status 2.
    std::fputs("uso: caixa-bench-gen --saida PASTA [--escala F] [--semente N] | --versao\n", stderr);
    std::exit(2);
}

} // namespace

int main(int argc, char** argv)
{
    Options o;
    for (int i = 1; i < argc; ++i) {
        const std::string_view a = argv[i];
        // --versao answers at once, wherever it appears before an error, and writes no data.
        if (a == "--versao") {
            std::printf("%s\n", kVersion);
            return 0;
        }
        // Every other flag needs a value.
        if (i + 1 >= argc)
            usage();
        const char* v = argv[++i];
        if (a == "--saida")
            o.out = v;
        else if (a == "--escala")
            o.scale = std::atof(v);
        else if (a == "--semente")
            o.seed = std::strtoull(v, nullptr, 10);
        else
            usage();
    }
    // !(scale > 0) also turns away a scale that atof could not read, which comes out as 0.
    if (o.out.empty() || !(o.scale > 0))
        usage();
    std::filesystem::create_directories(o.out);
    // The temporary Generator is destroyed at the end of this statement, so every table file is
    // complete before carga.sql is written.
    Generator(o).run();
    // One statement a line, run from the data folder: the loader may run lines in parallel.
    std::FILE* load = std::fopen((o.out / "carga.sql").c_str(), "wb");
    // If carga.sql cannot be created the run ends with status 1, and the table files stay.
    if (!load)
        return 1;
    // One statement for each Table that was made, reference tables included.
    for (const std::string& statement : loadStatements())
        std::fprintf(load, "%s\n", statement.c_str());
    // A failed close means carga.sql may be incomplete, so the status is 1.
    return std::fclose(load) == 0 ? 0 : 1;
}
