// caixa-bench: times the commands of caixa-relatorio against their floor (the bare mariadb client
// reading the same rows), at full scale and at the small scale, and the program's start-up to the
// main window. Started by `./run bench`, which makes and loads the databases first.
//
// Every run is a child process: wall time from fork to exit, peak RSS from wait4. A run that
// passes the time limit is killed and the command is not run again at that scale, so the bench
// always ends. The whole `./run bench` has a deadline too (--prazo): when it draws near, the
// limit of a run shrinks to what is left, keeping a little for the measurements still to come.

#include <sys/resource.h>
#include <sys/utsname.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <map>
#include <mutex>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace fs = std::filesystem;

namespace {

// --- options ----------------------------------------------------------------------------------

struct Database {
    // Handed to the mariadb client as the database for the floors, the counts and the version, and
    // to caixa-bench-writer as --banco.
    std::string name;   // database on the bench server
    fs::path iniFolder; // holds Admin.ini and Admin-A.ini (fiscal filter "A")
    std::string label;  // "1" or "1/16"
};

// Filled by parse. bin, floors, results, work, port and the big database's name and ini folder are
// required; every other field keeps the default written here unless its option is given.
struct Options {
    fs::path bin;
    fs::path floors;
    fs::path results;
    fs::path work;
    std::string port;
    // May be empty. It is joined to -p in each mariadb argument list and passed to the writer as
    // --senha.
    std::string password;
    Database big;
    // Present only when --banco-pequeno is given. It then takes its ini folder from --ini-pequeno
    // and its label from --escala-pequena, and either of these may be empty.
    std::optional<Database> small;
    std::string scale = "1";
    std::string smallScale;
    // Runs per command at the big scale. parse keeps this and smallRuns at 1 or more, so text that
    // is not a number becomes 1.
    int runs = 5;
    int smallRuns = 5;
    // Upper bound in seconds for one child run; parse keeps it at 1 or more.
    double limit = 300;
    // A first run longer than this is not repeated: the bench has to end in its time.
    double repeatUnder = 30;
    // -1 means --preparo was not given. limitNow then counts no preparation time, and writeResults
    // leaves out the preparation line.
    double preparation = -1;
    // Seconds for the whole ./run bench, preparation included.
    double deadline = 1140;
};

// Ends the process with status 2 after the message, so parse can call it anywhere without handling
// a return.
[[noreturn]] void usage(const std::string& problem)
{
    std::fprintf(stderr,
                 "%s\nuso: caixa-bench --bin PASTA --pisos floors.sql --resultados results.md --trabalho PASTA "
                 "--porta P --senha S --banco NOME --ini PASTA [--banco-pequeno NOME --ini-pequeno PASTA "
                 "--escala-pequena F] [--escala F] [--rodadas N] [--rodadas-pequena N] [--limite S] "
                 "[--repetir-ate S] [--preparo S] [--prazo S]\n",
                 problem.c_str());
    std::exit(2);
}

// Reads the options as flag/value pairs, so every flag takes the next word even when that word
// starts with "--". Numbers go through atoi and atof, which give 0 for text that is not a number.
Options parse(int argc, char** argv)
{
    Options o;
    std::string smallName;
    fs::path smallIni;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        // A flag in last place has no value to take, so the bench ends here instead of reading
        // past argv.
        if (i + 1 >= argc)
            usage("Falta o valor de " + a);
        const std::string v = argv[++i];
        if (a == "--bin")
            o.bin = v;
        else if (a == "--pisos")
            o.floors = v;
        else if (a == "--resultados")
            o.results = v;
        else if (a == "--trabalho")
            o.work = v;
        else if (a == "--porta")
            o.port = v;
        else if (a == "--senha")
            o.password = v;
        else if (a == "--banco")
            o.big.name = v;
        else if (a == "--ini")
            o.big.iniFolder = v;
        else if (a == "--banco-pequeno")
            smallName = v;
        else if (a == "--ini-pequeno")
            smallIni = v;
        else if (a == "--escala")
            o.scale = v;
        else if (a == "--escala-pequena")
            o.smallScale = v;
        else if (a == "--rodadas")
            o.runs = std::max(1, std::atoi(v.c_str()));
        else if (a == "--rodadas-pequena")
            o.smallRuns = std::max(1, std::atoi(v.c_str()));
        else if (a == "--limite")
            o.limit = std::max(1.0, std::atof(v.c_str()));
        else if (a == "--repetir-ate")
            o.repeatUnder = std::atof(v.c_str());
        else if (a == "--preparo")
            o.preparation = std::atof(v.c_str());
        else if (a == "--prazo")
            o.deadline = std::atof(v.c_str());
        else
            usage("Opção desconhecida: " + a);
    }
    // The password and the small database are optional. Everything needed to find the programs,
    // the floors, the output and the server must be set.
    if (o.bin.empty() || o.floors.empty() || o.results.empty() || o.work.empty() || o.port.empty() ||
        o.big.name.empty() || o.big.iniFolder.empty())
        usage("Faltam opções.");
    // The big database's label is the --escala text, "1" by default, used in the logs and the
    // results headers.
    o.big.label = o.scale;
    if (!smallName.empty())
        o.small = Database{smallName, smallIni, o.smallScale};
    return o;
}

// --- child processes --------------------------------------------------------------------------

struct Run {
    // Wall time from just before fork to just after wait4 has reaped the child, so it includes
    // exec and process teardown.
    double seconds = 0;
    // Peak resident set of the child, taken from the rusage that wait4 fills in.
    double rssMiB = 0;
    // Set when the watchdog killed the child; exitCode is then -1.
    bool timedOut = false;
    int exitCode = 0; // -1 for a signal
};

// Runs argv with stdout to /dev/null and stderr to `errors`, killed after `limit` seconds.
Run runChild(const std::vector<std::string>& args, const fs::path& errors, double limit,
             const std::vector<std::string>& env = {})
{
    // The pointers point into the strings of args, which live until runChild returns, so they stay
    // valid for execv in the child.
    std::vector<char*> argv;
    for (const std::string& a : args)
        argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);

    const auto start = std::chrono::steady_clock::now();
    const pid_t pid = fork();
    // Without a child there is nothing to time, so the whole bench stops with status 1.
    if (pid < 0) {
        std::perror("fork");
        std::exit(1);
    }
    // In the child, stderr goes to `errors`, truncated so that the file holds only this run's
    // messages; measure reads it back with lastLines when a run fails.
    if (pid == 0) {
        const int out = open("/dev/null", O_WRONLY);
        const int err = open(errors.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        dup2(out, STDOUT_FILENO);
        dup2(err, STDERR_FILENO);
        // putenv runs after fork, so the variables reach only this child and its exec, not the
        // bench's own environment.
        for (const std::string& e : env)
            putenv(const_cast<char*>(e.c_str()));
        // execv does not search PATH, so args[0] must be a path; this is why floorArgs names the
        // client as /usr/bin/mariadb.
        execv(argv[0], argv.data());
        std::fprintf(stderr, "não foi possível executar %s: %s\n", argv[0], std::strerror(errno));
        // Reached only when exec failed. _exit does not flush the stdio buffers copied from the
        // parent, and the parent sees exit code 127.
        _exit(127);
    }

    // Shared between this thread and the watchdog. done and killed are read and written only under
    // m.
    std::mutex m;
    std::condition_variable cv;
    bool done = false;
    bool killed = false;
    std::thread watchdog([&] {
        std::unique_lock lock(m);
        // wait_for returns false only when the limit passed with done still false. The SIGKILL
        // then makes the wait4 below return.
        if (!cv.wait_for(lock, std::chrono::duration<double>(limit), [&] { return done; })) {
            killed = true;
            kill(pid, SIGKILL);
        }
    });
    int status = 0;
    rusage usage{};
    // wait4 reaps this one pid and fills in its rusage. If a signal interrupts it, it is called
    // again instead of reading a status that was never set.
    while (wait4(pid, &status, 0, &usage) < 0 && errno == EINTR) {
    }
    const auto end = std::chrono::steady_clock::now();
    {
        std::lock_guard lock(m);
        done = true;
    }
    cv.notify_one();
    watchdog.join();

    Run r;
    r.seconds = std::chrono::duration<double>(end - start).count();
    // ru_maxrss is in KiB on Linux, so 51200 becomes 50.0 MiB.
    r.rssMiB = double(usage.ru_maxrss) / 1024.0;
    r.timedOut = killed;
    // A child ended by a signal, including the watchdog's SIGKILL, gets -1 rather than an exit
    // status.
    r.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return r;
}

// Reads the whole file as bytes; a file that cannot be opened gives an empty string.
std::string readFile(const fs::path& p)
{
    std::ifstream in(p, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// Walks back over n newlines from the end, and a final newline counts as one of them. For
// "a\nb\nc\n" and n = 3 the result is "\nb\nc\n"; text with fewer newlines comes back whole.
std::string lastLines(const std::string& text, int n)
{
    std::size_t pos = text.size();
    while (n-- > 0 && pos > 0) {
        const std::size_t nl = text.rfind('\n', pos - 1);
        if (nl == std::string::npos) {
            pos = 0;
            break;
        }
        pos = nl;
    }
    return text.substr(pos);
}

// The output of a shell-free command, for the few facts the report shows.
std::string capture(const std::vector<std::string>& args)
{
    int fds[2];
    // Without a pipe the fact shows up empty in the report instead of stopping the bench.
    if (pipe(fds) != 0)
        return {};
    const pid_t pid = fork();
    // In the child, stdout goes into the pipe and stderr to /dev/null. The read end is closed so
    // that only the parent holds it.
    if (pid == 0) {
        dup2(fds[1], STDOUT_FILENO);
        const int null = open("/dev/null", O_WRONLY);
        dup2(null, STDERR_FILENO);
        close(fds[0]);
        std::vector<char*> argv;
        for (const std::string& a : args)
            argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        // execvp searches PATH, so sql can name the client as plain "mariadb". A failed exec
        // leaves the output empty.
        execvp(argv[0], argv.data());
        _exit(127);
    }
    // The parent closes its write end; otherwise read below would never see end of file.
    close(fds[1]);
    std::string out;
    char buf[4096];
    ssize_t n;
    // Reads until the child closes stdout, then reaps it. The exit status is not looked at.
    while ((n = read(fds[0], buf, sizeof buf)) > 0)
        out.append(buf, std::size_t(n));
    close(fds[0]);
    int status;
    waitpid(pid, &status, 0);
    // Trailing newlines and spaces are dropped so that a count such as "1350000\n" fits inside a
    // sentence.
    while (!out.empty() && (out.back() == '\n' || out.back() == ' '))
        out.pop_back();
    return out;
}

// --- what is timed ----------------------------------------------------------------------------

struct Command {
    // Key of the result maps and row name in the table, so no two commands may share one.
    std::string label;
    // Arguments after the program's path; programArgs appends --ini and --usuario to them.
    std::vector<std::string> args;
    bool fiscalA;      // the shift reports print only with the fiscal filter "A"
    std::string floor; // block of floors.sql
    double maxRatio;   // 0: no ratio goal
};

// Built once on first use. Its order is the order of measuring and the order of the rows in the
// table.
const std::vector<Command>& commands()
{
    static const std::vector<Command> list = {
        {"diario (detalhado)", {"diario", "--data", "2025-12-19", "--turno", "MANHA"}, false, "diario", 2},
        {"diario (detalhado, filtro A)", {"diario", "--data", "2025-12-19", "--turno", "MANHA"}, true, "diario-A", 2},
        {"diario --tipo resumido",
         {"diario", "--data", "2025-12-19", "--turno", "MANHA", "--tipo", "resumido"},
         false,
         "diario-resumido",
         2},
        {"diario --tipo turno-detalhado",
         {"diario", "--data", "2025-12-19", "--turno", "MANHA", "--tipo", "turno-detalhado"},
         true,
         "diario-turno-detalhado",
         2},
        {"diario --tipo turno-resumido",
         {"diario", "--data", "2025-12-19", "--turno", "MANHA", "--tipo", "turno-resumido"},
         true,
         "diario-turno-resumido",
         2},
        {"resumo", {"resumo", "--data", "2025-12-19"}, false, "resumo", 2},
        {"periodo (um mês)", {"periodo", "--de", "2025-03-01", "--ate", "2025-03-31"}, false, "periodo", 1.5},
        {"periodo (dois anos)", {"periodo", "--de", "2024-06-01", "--ate", "2026-05-31"}, false, "periodo-2-anos", 0},
        {"fluxo (um mês)", {"fluxo", "--de", "2025-03-01", "--ate", "2025-03-31"}, false, "fluxo", 1.5},
        {"anual (o ano)", {"anual", "--de", "2025-01-01", "--ate", "2025-12-31"}, false, "anual", 1.5},
    };
    return list;
}

// Goals checked in render: big-scale time over small-scale time, peak RSS of the program, and the
// median start-up time.
constexpr double kMaxGrowth = 20;
constexpr double kMaxRssMiB = 100;
constexpr double kMaxStartSeconds = 0.5;

// Splits floors.sql into named blocks of SQL. An unreadable file stops the bench, since no command
// could then be compared.
std::map<std::string, std::string> readFloors(const fs::path& file)
{
    std::map<std::string, std::string> blocks;
    std::ifstream in(file);
    if (!in) {
        std::fprintf(stderr, "Não foi possível ler %s\n", file.c_str());
        std::exit(1);
    }
    std::string line, current;
    while (std::getline(in, line)) {
        // A header is a whole line "-- [name]". Dropping the first four characters and the last
        // one turns "-- [diario-A]" into block "diario-A".
        if (line.rfind("-- [", 0) == 0 && line.back() == ']') {
            current = line.substr(4, line.size() - 5);
            continue;
        }
        // Empty lines, SQL comments and anything before the first header are left out. Each kept
        // line keeps its newline, so a block can hold several statements.
        if (!current.empty() && !line.empty() && line.rfind("--", 0) != 0)
            blocks[current] += line + '\n';
    }
    return blocks;
}

// Medians and peaks of one command at one scale.
struct Measure {
    // Seconds of each program run that exited 0, in order; their median is the reported time.
    std::vector<double> times;
    // Seconds of each floor run that exited 0 or was killed at the limit. A floor that failed in
    // any other way ends the measurement with an error.
    std::vector<double> floors;
    // Highest RSS over all program runs, including failed and killed ones.
    double rss = 0;
    bool timedOut = false;
    double limit = 0; // of the run that was stopped
    std::string error;

    // Only a command with at least one good run, no error and no kill takes part in ratios and
    // growth.
    bool ok() const { return !times.empty() && error.empty() && !timedOut; }
};

// Sorts a copy. {3, 1, 4, 2} gives (2 + 3) / 2 = 2.5, and an empty list gives NaN.
double median(std::vector<double> v)
{
    if (v.empty())
        return NAN;
    std::sort(v.begin(), v.end());
    const std::size_t n = v.size();
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

class Bench {
public:
    // floors.sql is read here, so a missing file stops the bench before any child runs. The work
    // folder made here holds the stderr files and the start-up copy.
    explicit Bench(Options o)
        : m_o(std::move(o))
        , m_floors(readFloors(m_o.floors))
    {
        fs::create_directories(m_o.work);
    }

    // Measures every command at the small scale, then at the big one, then the start-up and the
    // sales. It prints the table, writes the results file and returns 0 whether or not the goals
    // were met.
    int run()
    {
        m_started = std::chrono::steady_clock::now();
        // One pending measurement per command per scale. limitNow keeps 5 s for each, so the
        // deadline is shared out before the first run.
        m_pending = int(commands().size()) * (m_o.small ? 2 : 1);
        // Counted before anything runs: the program's start-up purges old sessions.
        m_bigCounts = counts(m_o.big);
        if (m_o.small)
            m_smallCounts = counts(*m_o.small);

        std::map<std::string, Measure> big, small;
        // The small scale goes first, so it is the full-scale runs that get the smaller limits
        // when the deadline draws near.
        if (m_o.small) {
            std::fprintf(stderr, "[bench] escala %s (%d rodadas)\n", m_o.small->label.c_str(), m_o.smallRuns);
            for (const Command& c : commands())
                small[c.label] = measure(c, *m_o.small, m_o.smallRuns);
        }
        std::fprintf(stderr, "[bench] escala %s (%d rodadas)\n", m_o.big.label.c_str(), m_o.runs);
        for (const Command& c : commands())
            big[c.label] = measure(c, m_o.big, m_o.runs);
        // Start-up and the sales test come after every command and take whatever limitNow leaves.
        const StartUp start = startUp();
        const std::string sales = salesWhileReporting();

        const double elapsed = std::chrono::duration<double>(std::chrono::steady_clock::now() - m_started).count();
        // The sales sentence is appended to the table so that it reaches both stdout and the
        // results file.
        const std::string table = render(big, small, start) + sales;
        std::fputs(table.c_str(), stdout);
        writeResults(table, elapsed);
        return 0;
    }

private:
    std::vector<std::string> programArgs(const Command& c, const Database& db) const
    {
        // The report program from the --bin folder, followed by the command's own arguments.
        std::vector<std::string> args = {(m_o.bin / "caixa-relatorio").string()};
        args.insert(args.end(), c.args.begin(), c.args.end());
        args.push_back("--ini");
        // Commands marked fiscalA read Admin-A.ini from the same folder; the others read
        // Admin.ini.
        args.push_back((db.iniFolder / (c.fiscalA ? "Admin-A.ini" : "Admin.ini")).string());
        args.push_back("--usuario");
        args.push_back("GERENTE");
        return args;
    }

    std::vector<std::string> floorArgs(const Command& c, const Database& db) const
    {
        // A command whose floor block is missing from floors.sql stops the bench, since its ratio
        // could not be measured.
        const auto it = m_floors.find(c.floor);
        if (it == m_floors.end()) {
            std::fprintf(stderr, "Piso \"%s\" não encontrado em %s\n", c.floor.c_str(), m_o.floors.c_str());
            std::exit(1);
        }
        // --no-defaults keeps option files out of the runs, --batch gives plain tab-separated
        // output, and -e runs the whole block. The password is joined to -p, which is the form the
        // client accepts on the command line.
        return {"/usr/bin/mariadb", "--no-defaults", "-h127.0.0.1", "-P" + m_o.port, "-uroot", "-p" + m_o.password,
                "--batch",          db.name,         "-e",          it->second};
    }

    // Runs floor and program in turns, up to `runs` times. A failure, a kill or the deadline ends
    // the loop, and the runs made so far are kept. Each call takes one from m_pending, whatever
    // its outcome.
    Measure measure(const Command& c, const Database& db, int runs)
    {
        Measure m;
        // Both children write stderr to this one file, and each run truncates it, so a message
        // read from it belongs to the run that just failed.
        const fs::path errors = m_o.work / "stderr.txt";
        for (int i = 0; i < runs; ++i) {
            const double limit = limitNow();
            if (limit < 1) {
                // Out of time: the runs already made stand; with none, the command is reported as not run.
                if (m.times.empty()) {
                    m.timedOut = true;
                    m.limit = 0;
                }
                break;
            }
            // The floor first: both then find the same rows in the server's memory.
            const Run f = runChild(floorArgs(c, db), errors, limit);
            // A floor killed at the limit still counts: its time is kept, and the program runs
            // next with what is left.
            if (f.exitCode != 0 && !f.timedOut) {
                m.error = "piso falhou: " + lastLines(readFile(errors), 3);
                break;
            }
            m.floors.push_back(f.seconds);
            // The limit is taken again after the floor, so the program gets only what the deadline
            // leaves after it.
            const Run p = runChild(programArgs(c, db), errors, limitNow());
            m.rss = std::max(m.rss, p.rssMiB);
            if (p.timedOut) {
                m.timedOut = true;
                // The time the killed run lasted is kept in place of the limit that stopped it,
                // and no more runs are made at this scale.
                m.limit = p.seconds;
                break;
            }
            if (p.exitCode != 0) {
                m.error = "código " + std::to_string(p.exitCode) + ": " + lastLines(readFile(errors), 3);
                break;
            }
            m.times.push_back(p.seconds);
            // With repeatUnder at 30, a first run of 42 s is the only run, and its time is the
            // median.
            if (p.seconds > m_o.repeatUnder)
                break;
        }
        // Padded by characters, not bytes: the labels have accents.
        std::string label = c.label;
        // Bytes of the form 10xxxxxx continue a UTF-8 character and are not counted. "periodo (um
        // mês)" is 17 bytes but 16 characters, so 14 spaces pad it to 30.
        const auto width = std::count_if(label.begin(), label.end(), [](char ch) { return (ch & 0xC0) != 0x80; });
        label.append(std::size_t(std::max<std::ptrdiff_t>(0, 30 - width)), ' ');
        std::fprintf(stderr, "[bench]   %s %s\n", label.c_str(), summary(m).c_str());
        // Counted down whether the command succeeded, failed or never ran.
        --m_pending;
        return m;
    }

    // The limit of the next run: the configured one, or less when the deadline draws near
    // (a few seconds are kept for each measurement still to come and for the start-up).
    double limitNow() const
    {
        // Seconds left before the deadline, less the preparation, 5 s per pending measurement and
        // 15 s more. With deadline 1140, preparation 200, 700 s used and 4 pending: 1140 − 200 −
        // 700 − 20 − 15 = 205, which is below the limit of 300. A result under 1 makes measure
        // stop.
        const double used = std::chrono::duration<double>(std::chrono::steady_clock::now() - m_started).count();
        const double left = m_o.deadline - std::max(0.0, m_o.preparation) - used - 5.0 * m_pending - 15;
        return std::min(m_o.limit, left);
    }

    std::string summary(const Measure& m) const
    {
        char buf[160];
        // timedOut with a limit under 1 is what measure sets when the deadline ran out before the
        // first run.
        if (m.timedOut && m.limit < 1)
            return "não rodou: o prazo do bench acabou";
        if (m.timedOut)
            std::snprintf(buf, sizeof buf, "> %.0f s (interrompido)", m.limit);
        else if (!m.error.empty())
            return "erro: " + m.error;
        else
            std::snprintf(buf, sizeof buf, "%.3f s (piso %.3f s, %zu rodada%s, RSS %.1f MiB)", median(m.times),
                          median(m.floors), m.times.size(), m.times.size() == 1 ? "" : "s", m.rss);
        return buf;
    }

    // The start-up times in seconds, or the error that ended the tries.
    struct StartUp {
        std::vector<double> times;
        std::string error;
    };

    // The program on the offscreen platform, from process start to the main window shown: the
    // program tells it on stderr when CAIXA_BENCH_INICIO is set, then quits.
    StartUp startUp()
    {
        StartUp s;
        const fs::path folder = m_o.work / "gui";
        fs::create_directories(folder);
        // Its own name keeps it apart from a copy of the program open on the same desktop, and
        // Admin.ini is read beside the executable.
        const fs::path exe = folder / "caixa-inicio";
        std::error_code ec;
        // copy_file reports through ec instead of throwing. Both copies overwrite earlier ones, so
        // each bench starts from the current build and the big database's Admin.ini.
        fs::copy_file(m_o.bin / "caixa", exe, fs::copy_options::overwrite_existing, ec);
        fs::copy_file(m_o.big.iniFolder / "Admin.ini", folder / "Admin.ini", fs::copy_options::overwrite_existing, ec);
        if (ec) {
            s.error = "não foi possível preparar " + folder.string() + ": " + ec.message();
            return s;
        }
        const fs::path errors = m_o.work / "gui-stderr.txt";
        std::fprintf(stderr, "[bench] partida do programa\n");
        // Five launches with a fixed 20 s limit rather than limitNow. The first failure stops the
        // tries, and its error replaces the whole measure in the table.
        for (int i = 0; i < 5; ++i) {
            // The launch time goes to the program, which answers with the time to its window.
            const auto launched = std::chrono::duration_cast<std::chrono::milliseconds>(
                std::chrono::system_clock::now().time_since_epoch());
            // The offscreen platform lets the program show its window without a display.
            const std::vector<std::string> env = {"QT_QPA_PLATFORM=offscreen",
                                                  "CAIXA_BENCH_INICIO=" + std::to_string(launched.count())};
            // argv[0] is the copied executable's path, followed by the arguments "caixa" and
            // "GERENTE".
            const Run r = runChild({exe.string(), "caixa", "GERENTE"}, errors, 20, env);
            const std::string text = readFile(errors);
            // A run that exits without writing the marker counts as a failure, even with status 0.
            const std::size_t at = text.find("CAIXA_BENCH_INICIO ");
            if (r.timedOut || at == std::string::npos) {
                s.error = r.timedOut ? "a janela principal não foi mostrada em 20 s" : "sem a medida da partida";
                if (!text.empty())
                    s.error += ": " + lastLines(text, 3);
                break;
            }
            // The number starts 19 characters after the start of the marker, just past
            // "CAIXA_BENCH_INICIO ". It is in milliseconds, so 412 becomes 0.412 s.
            s.times.push_back(std::atof(text.c_str() + at + 19) / 1000.0);
        }
        return s;
    }

    // Three decimals under 10 s and one from 10 s up: 2.5 gives "2.500" and 42.17 gives "42.2".
    static std::string seconds(double v)
    {
        char buf[32];
        std::snprintf(buf, sizeof buf, v < 10 ? "%.3f" : "%.1f", v);
        return buf;
    }

    // The table cell for one scale: "sem prazo" when the deadline left no run, "> N" when a run
    // was killed after N seconds, "erro", or else the median time.
    std::string cell(const Measure& m) const
    {
        if (m.timedOut)
            return m.limit < 1 ? "sem prazo" : "> " + seconds(m.limit);
        if (!m.error.empty())
            return "erro";
        return seconds(median(m.times));
    }

    // The maps are taken by non-const reference because operator[] is used on them; run filled an
    // entry for every command, so nothing is added. Goals are checked at the big scale; the small
    // scale only feeds growth and its own errors.
    std::string render(std::map<std::string, Measure>& big, std::map<std::string, Measure>& small,
                       const StartUp& start) const
    {
        std::ostringstream t;
        const std::string smallLabel = m_o.small ? m_o.small->label : "";
        t << "| comando | programa (s) | piso (s) | razão | RSS máx. (MiB) | programa a 1/16 (s) | crescimento (cheia / 1/16) | "
             "rodadas (cheia / 1/16) | metas |\n";
        t << "|---|---:|---:|---:|---:|---:|---:|---:|---|\n";
        for (const Command& c : commands()) {
            const Measure& b = big[c.label];
            const Measure* s = m_o.small ? &small[c.label] : nullptr;
            std::vector<std::string> missed;
            const double prog = median(b.times);
            const double floor = median(b.floors);
            std::string ratio = "—", growth = "—";
            // A ratio needs a good big-scale measure and a floor median above 0. A 1.20 s program
            // over a 0.50 s floor gives 2.40, which misses a goal of 2 as "razão 2.40 > 2".
            if (b.ok() && floor > 0) {
                const double r = prog / floor;
                char buf[32];
                std::snprintf(buf, sizeof buf, "%.2f", r);
                ratio = buf;
                if (c.maxRatio > 0 && r > c.maxRatio) {
                    std::snprintf(buf, sizeof buf, "razão %.2f > %g", r, c.maxRatio);
                    missed.push_back(buf);
                }
            } else {
                // Any big-scale failure is a miss, named "interrompido" for a kill or the deadline
                // and "erro" otherwise.
                missed.push_back(b.timedOut ? "interrompido" : "erro");
            }
            // Growth is the big-scale median over the small-scale median: 3.0 s against 0.2 s
            // gives 15.0×, within the 20× goal. Without a small database there is neither growth
            // nor a miss for it.
            if (b.ok() && s && s->ok()) {
                const double g = prog / median(s->times);
                char buf[48];
                std::snprintf(buf, sizeof buf, "%.1f×", g);
                growth = buf;
                if (g > kMaxGrowth) {
                    std::snprintf(buf, sizeof buf, "crescimento %.1f× > %g×", g, kMaxGrowth);
                    missed.push_back(buf);
                }
            } else if (s && !s->ok()) {
                // A failed small-scale measure is a miss even when the big scale passed.
                missed.push_back("erro a " + smallLabel);
            }
            char rss[32];
            std::snprintf(rss, sizeof rss, "%.1f", b.rss);
            // Peak RSS is checked whatever the outcome of the runs.
            if (b.rss > kMaxRssMiB) {
                char buf[48];
                std::snprintf(buf, sizeof buf, "RSS %.0f > %.0f MiB", b.rss, kMaxRssMiB);
                missed.push_back(buf);
            }
            // "sim" only when nothing was missed; otherwise every miss is listed after "**não**:".
            std::string goals = "sim";
            if (!missed.empty()) {
                goals = "**não**: ";
                for (std::size_t i = 0; i < missed.size(); ++i)
                    goals += (i ? "; " : "") + missed[i];
            }
            // The runs column shows the big-scale runs, then the small-scale runs when there is a
            // small database.
            t << "| `" << c.label << "` | " << cell(b) << " | " << (b.floors.empty() ? "—" : seconds(floor)) << " | "
              << ratio << " | " << rss << " | " << (s ? cell(*s) : "—") << " | " << growth << " | " << b.times.size()
              << (s ? " / " + std::to_string(s->times.size()) : "") << " | " << goals << " |\n";
        }
        // Error messages go below the table, so their length cannot break a row.
        for (const Command& c : commands()) {
            const Measure& b = big[c.label];
            if (!b.error.empty())
                t << "\nErro em `" << c.label << "` (escala " << m_o.big.label << "): " << b.error << "\n";
            if (m_o.small && !small[c.label].error.empty())
                t << "\nErro em `" << c.label << "` (escala " << smallLabel << "): " << small[c.label].error << "\n";
        }
        t << "\nPartida do programa (`caixa caixa GERENTE`, plataforma offscreen, até a janela principal): ";
        // A start-up error replaces the figure. Otherwise the median of the tries is compared with
        // the 0.5 s goal.
        if (!start.error.empty()) {
            t << "**não medida**: " << start.error << "\n";
        } else {
            const double m = median(start.times);
            t << seconds(m) << " s (mediana de " << start.times.size() << "; meta < " << kMaxStartSeconds
              << " s: " << (m < kMaxStartSeconds ? "sim" : "**não**") << ")\n";
        }
        return t.str();
    }

    // The sales programs while the reports run: a sale every 10 ms (caixa-bench-writer) while
    // the day reports and the day's summary run in a loop; how long the sales of the report's day
    // and of another day waited to be stored.
    std::string salesWhileReporting()
    {
        // How long the writer runs, passed to it as --segundos.
        constexpr int kSeconds = 20;
        const double limit = limitNow();
        // The test lasts about kSeconds, and one report run may take up to 60 s, so it is skipped
        // unless 30 s are left.
        if (limit < kSeconds + 10)
            return "\nVendas durante os relatórios: **não medidas** (sem tempo no prazo do bench)\n";
        std::fprintf(stderr, "[bench] vendas durante os relatórios (%d s)\n", kSeconds);
        // popen runs this line through the shell, so the values are joined with spaces; a value
        // that contains a space would split into two words.
        const std::string writer = (m_o.bin / "caixa-bench-writer").string() + " --porta " + m_o.port + " --senha " +
                                   m_o.password + " --banco " + m_o.big.name +
                                   " --dia 2025-12-19 --outro-dia 2025-06-10 --segundos " + std::to_string(kSeconds);
        // The writer starts here, so the report loop below overlaps its sales.
        FILE* out = popen(writer.c_str(), "r");
        if (!out)
            return "\nVendas durante os relatórios: **não medidas** (caixa-bench-writer não iniciou)\n";
        const fs::path errors = m_o.work / "stderr.txt";
        const auto started = std::chrono::steady_clock::now();
        int rounds = 0;
        // The reports loop for one second less than the writer runs, and a pass that starts near
        // the end can still finish after the writer.
        while (std::chrono::steady_clock::now() - started < std::chrono::seconds(kSeconds - 1)) {
            // Only the day reports and the day's summary run, each with a fixed 60 s limit, and
            // their results are ignored.
            for (const Command& c : commands())
                if (c.floor.rfind("diario", 0) == 0 || c.floor == "resumo")
                    runChild(programArgs(c, m_o.big), errors, 60);
            // Counts completed passes over the matching commands, shown as "voltas" in the
            // sentence.
            ++rounds;
        }
        std::string text;
        char buf[256];
        // Reading to end of file waits until the writer closes its output; pclose then reaps it.
        while (std::fgets(buf, sizeof buf, out))
            text += buf;
        pclose(out);
        std::istringstream in(text);
        std::string name;
        long n[2] = {0, 0};
        double max[2] = {0, 0}, p99[2] = {0, 0};
        // Reads up to two records, each a name followed by a count, a maximum and a p99 in ms. The
        // first is shown as the report's day and the second as another day; values that are
        // missing stay 0.
        for (int i = 0; i < 2 && (in >> name); ++i)
            in >> n[i] >> max[i] >> p99[i];
        // When no sales were read for the report's day, the writer's output is shown as it came.
        if (n[0] == 0)
            return "\nVendas durante os relatórios: **não medidas**: " + text + "\n";
        // A sale of the report's day waits no longer than one of another day, or at most 10 ms.
        const bool met = p99[0] <= 10 || p99[0] <= p99[1];
        char line[512];
        std::snprintf(line, sizeof line,
                      "\nVendas durante os relatórios (`caixa-bench-writer`: uma venda a cada 10 ms por %d s, "
                      "alternando o dia do relatório e outro dia, com os relatórios diários e o resumo em laço, %d "
                      "voltas): do dia do relatório %ld, máx. %.1f ms, p99 %.1f ms; de outro dia %ld, máx. %.1f ms, "
                      "p99 %.1f ms (meta: p99 do dia do relatório ≤ 10 ms ou ≤ o de outro dia: %s)\n",
                      kSeconds, rounds, n[0], max[0], p99[0], n[1], max[1], p99[1], met ? "sim" : "**não**");
        return line;
    }

    // --batch and -N give just the values, tab-separated and with no header line, so a count comes
    // back as one number.
    std::string sql(const Database& db, const std::string& statement) const
    {
        return capture({"mariadb", "--no-defaults", "-h127.0.0.1", "-P" + m_o.port, "-uroot", "-p" + m_o.password,
                        "--batch", "-N", db.name, "-e", statement});
    }

    // One count per table for the results header, joined as "caixa N, itenssaida N, …". A failed
    // query leaves its number empty.
    std::string counts(const Database& db) const
    {
        std::string out;
        for (const char* t : {"caixa", "itenssaida", "saida", "receber", "itensnota", "abrefechacaixa"}) {
            if (!out.empty())
                out += ", ";
            out += std::string(t) + " " + sql(db, std::string("select count(*) from ") + t);
        }
        return out;
    }

    // Gathers facts about the machine and the settings into a Markdown header, adds the table and
    // overwrites the results file.
    void writeResults(const std::string& table, double elapsed) const
    {
        std::string cpu = "?";
        std::ifstream info("/proc/cpuinfo");
        for (std::string line; std::getline(info, line);)
            if (line.rfind("model name", 0) == 0) {
                // Takes the first "model name" line of /proc/cpuinfo, from after its ": "; "?"
                // stays when there is no such line.
                cpu = line.substr(line.find(':') + 2);
                break;
            }
        // Physical pages times page size, shown in GiB.
        long pages = sysconf(_SC_PHYS_PAGES), pageSize = sysconf(_SC_PAGE_SIZE);
        char memory[32];
        std::snprintf(memory, sizeof memory, "%.1f GiB", double(pages) * double(pageSize) / (1024.0 * 1024 * 1024));
        utsname u{};
        uname(&u);
        char date[64];
        const std::time_t now = std::time(nullptr);
        // Local time, with the name of the time zone.
        std::strftime(date, sizeof date, "%Y-%m-%d %H:%M %Z", std::localtime(&now));

        std::ostringstream md;
        md << "# Benchmark dos relatórios (`./run bench`)\n\n";
        md << "- Data: " << date << "\n";
        md << "- Máquina: " << cpu << ", " << std::thread::hardware_concurrency() << " núcleos, " << memory
           << " de memória; " << u.sysname << " " << u.release << "\n";
        // The version is asked of the server at write time, after every measure is done.
        md << "- MariaDB: " << sql(m_o.big, "select version()") << "\n";
        md << "- Programas medidos: `" << fs::absolute(m_o.bin).string() << "`\n";
        md << "- Escala " << m_o.big.label << " (`" << m_o.big.name << "`): " << m_bigCounts << "\n";
        if (m_o.small)
            md << "- Escala " << m_o.small->label << " (`" << m_o.small->name << "`): " << m_smallCounts << "\n";
        md << "- Dia do relatório diário: 2025-12-19 (sexta-feira movimentada), turno MANHA (06:00–13:59)\n";
        md << "- Mediana de " << m_o.runs << " rodadas (escala " << m_o.big.label << ")";
        if (m_o.small)
            md << " e de " << m_o.smallRuns << " (escala " << m_o.small->label << ")";
        md << "; uma só quando a primeira passa de " << seconds(m_o.repeatUnder) << " s; limite de "
           << seconds(m_o.limit) << " s por rodada (menos, perto do prazo de " << seconds(m_o.deadline)
           << " s do bench inteiro)\n";
        md << "- Piso: o cliente `mariadb` lendo as mesmas linhas (`bench/floors.sql`); razão = programa / piso\n";
        md << "- Metas: razão ≤ 2 (`diario`, `resumo`) e ≤ 1,5 (`periodo` de um mês, `fluxo`, `anual`); "
              "crescimento (escala cheia / pequena) ≤ 20×; RSS máx. ≤ 100 MiB; partida < 0,5 s\n";
        // Written only when --preparo was given, beside the measuring time.
        if (m_o.preparation >= 0)
            md << "- Preparo (compilação, geração, carga): " << seconds(m_o.preparation)
               << " s; medições: " << seconds(elapsed) << " s\n";
        md << "\n" << table;
        std::ofstream out(m_o.results);
        out << md.str();
        std::fprintf(stderr, "[bench] resultados gravados em %s\n", m_o.results.c_str());
    }

    Options m_o;
    // Maps each floor block name to its SQL, as read by readFloors.
    std::map<std::string, std::string> m_floors;
    // Row counts taken by counts() before any run.
    std::string m_bigCounts, m_smallCounts;
    // Reset in run(); limitNow measures the time used from it.
    std::chrono::steady_clock::time_point m_started = std::chrono::steady_clock::now();
    // Set in run and lowered by measure; limitNow keeps 5 s for each pending measurement.
    int m_pending = 0; // measurements not yet made
};

} // namespace

// The exit status is run's, which is 0 once the results are written. parse and the failures above
// end the bench sooner, with 2 or 1.
int main(int argc, char** argv)
{
    return Bench(parse(argc, argv)).run();
}
