/*
 * Feeds raw fuzzer bytes to three parsers: an ini text read into admin settings, a number mask
 * formatted with a raw double, and a stream of five-byte records placed as texts on a report page.
 * Each function caps its own work so that any input ends quickly, and each throws its result away,
 * since only crashes and hangs count.
 */
#include "fuzztargets.h"

#include "base/adminsettings.h"
#include "base/brformat.h"
#include "base/inifile.h"
#include "output/textreport.h"

#include <QByteArray>
#include <QString>

#include <cmath>
#include <cstring>

namespace fuzz {

void iniFile(const uint8_t* data, size_t size)
{
    const IniFile ini = IniFile::fromBytes(QByteArray(reinterpret_cast<const char*>(data), qsizetype(size)));
    const AdminSettings s = AdminSettings::read(ini);
    (void)s.local.PORTA;
}

void numberMask(const uint8_t* data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    // The first newline splits the input. Everything before it is the mask, and the eight bytes
    // after it are the value. With no newline, the whole input is the mask and the value stays 0.
    // With fewer than eight bytes after the newline, the value also stays 0.
    const qsizetype end = bytes.indexOf('\n');
    const QString mask = QString::fromUtf8(end < 0 ? bytes : bytes.left(end));
    double value = 0;
    if (end >= 0 && bytes.size() - end - 1 >= qsizetype(sizeof value))
        std::memcpy(&value, bytes.constData() + end + 1, sizeof value);
    if (mask.size() > 200)
        return; // masks are short texts written in the code
    (void)br::formatFloat(mask, value);
}

void textPage(const uint8_t* data, size_t size)
{
    TextReport report;
    report.TamanhoQteLinhas = 66;
    report.TamanhoQteColunas = 132;
    size_t at = 0;
    int page = 1;
    // A record needs its five header bytes. The 2000-text cap keeps long inputs from running away.
    while (at + 5 <= size && report.texts().size() < 2000) {
        // Lines go up to 80 and columns up to 140, past the 66-by-132 page set above, so
        // placements off the page are exercised as well.
        const int line = 1 + data[at] % 80;
        const int column = 1 + data[at + 1] % 140;
        const int style = data[at + 2] & 0xff;
        // The length is cut to the bytes that remain. For example, data[at+3]=45 gives 45%40=5,
        // but with only 3 bytes left after the header it gives 3.
        const size_t length = std::min<size_t>(data[at + 3] % 40, size - at - 5);
        const bool next = data[at + 4] & 0x80;
        PlacedText t{page, line, column, style,
                     QString::fromUtf8(reinterpret_cast<const char*>(data + at + 5), qsizetype(length))};
        t.amount = data[at + 4] & 0x01;
        report.place(t);
        at += 5 + length;
        // The high bit of the fifth byte moves later records to the next page, up to page 20.
        if (next && page < 20)
            ++page;
    }
    (void)report.toText();
}

} // namespace fuzz
