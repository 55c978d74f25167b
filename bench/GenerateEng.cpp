// SPDX-License-Identifier: GPL-3.0-or-later
// Writes a realistic, deterministic .eng file of about the requested size for the
// benchmarks: UTF-16LE with its mark and header line, many Wagon/Engine block pairs with
// quoted texts cut by line-break escapes and long number lists, then one long list of
// entries (CurveTable) and one long text of numbers (Samples) that grow with the size.
// Usage: korvane-gen-eng MEGABYTES OUTPUT
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

namespace {

class Generator
{
public:
    explicit Generator(std::size_t targetChars) : m_target(targetChars) {}

    std::u16string run()
    {
        put("SIMISA@@@@@@@@@@JINX0D0t______\r\n\r\n");
        const std::size_t blocksEnd = m_target - m_target / 10;
        for (int n = 1; m_text.size() < blocksEnd; ++n)
            vehicle(n);
        longLists();
        return std::move(m_text);
    }

private:
    // ASCII and the two- and three-byte UTF-8 sequences of the texts below.
    void put(const char* s)
    {
        const auto* p = reinterpret_cast<const unsigned char*>(s);
        while (*p) {
            if (*p < 0x80) {
                m_text += char16_t(*p++);
            } else if (*p < 0xE0) {
                m_text += char16_t(((p[0] & 0x1F) << 6) | (p[1] & 0x3F));
                p += 2;
            } else {
                m_text += char16_t(((p[0] & 0x0F) << 12) | ((p[1] & 0x3F) << 6) | (p[2] & 0x3F));
                p += 3;
            }
        }
    }
    void put(const std::string& s) { put(s.c_str()); }
    void line(int tabs, const std::string& s)
    {
        m_text.append(std::size_t(tabs), u'\t');
        put(s);
        put("\r\n");
    }
    unsigned next()
    {
        m_seed = m_seed * 1103515245u + 12345u;
        return (m_seed >> 8) & 0xFFFFu;
    }
    std::string number()
    {
        char buf[32];
        std::snprintf(buf, sizeof buf, "%u.%03u", next() % 500, next() % 1000);
        return buf;
    }
    std::string numbers(int count)
    {
        std::string s;
        for (int i = 0; i < count; ++i) {
            if (i)
                s += ' ';
            s += number();
        }
        return s;
    }

    void vehicle(int n)
    {
        const std::string name = "KV_Class" + std::to_string(60 + n % 40) + "_" + std::to_string(n);
        line(0, "Wagon ( " + name);
        line(1, "Type ( Engine )");
        line(1, "WagonShape ( " + name + ".s )");
        line(1, "Size ( 2.69m 3.9m 21.35m )");
        line(1, "Mass ( " + std::to_string(80 + n % 60) + "t-uk )");
        line(1, "InertiaTensor ( Box ( 2.69m 3.9m 21.35m ) )");
        line(1, "Coupling (");
        line(2, "Type ( Chain )");
        line(2, "Spring (");
        line(3, "Stiffness ( 1e6N/m 5e6N/m )");
        line(3, "Damping ( 1e6N/m/s 1e6N/m/s )");
        line(3, "Break ( 1e7N 1e7N )");
        line(2, ")");
        line(1, ")");
        line(1, "Friction (");
        for (int i = 0; i < 4; ++i)
            line(2, numbers(5));
        line(1, ")");
        line(1, "BrakeEquipmentType ( \"Handbrake, Triple_valve, Auxilary_reservoir\" )");
        line(1, "Lights ( 4");
        for (int i = 0; i < 4; ++i) {
            line(2, "Light (");
            line(3, "comment( Light " + std::to_string(i) + " )");
            line(3, "Conditions ( Headlight ( 2 ) Unit ( 2 ) )");
            line(3, "States ( 1 State ( Duration ( 0.0 ) Position ( " + numbers(3) + " ) ) )");
            line(2, ")");
        }
        line(1, ")");
        line(1, "Sound ( \"" + name + "_Wagon.sms\" )");
        line(0, ")");
        line(0, "Engine ( " + name);
        line(1, "Wagon ( " + name + " )");
        line(1, "Type ( Diesel )");
        line(1, "MaxPower ( 2460kW )");
        line(1, "MaxForce ( 409kN )");
        line(1, "ORTSTractionCharacteristics (");
        for (int i = 0; i < 6; ++i)
            line(2, numbers(16));
        line(1, ")");
        line(1, "EngineControllers (");
        line(2, "Throttle ( 0 1 0.125 0");
        line(3, "NumNotches ( 8 Notch ( 0 0 Dummy ) Notch ( 0.125 0 Dummy ) )");
        line(2, ")");
        line(1, ")");
        line(1, "Name ( \"Class " + std::to_string(60 + n % 40) + " n\xC2\xB0" + std::to_string(n) +
                    "\" )");
        m_text.append(1, u'\t');
        put("Description ( \"Locomotive diesel-\xC3\xA9lectrique, s\xC3\xA9rie " +
            std::to_string(n) + ".\\n\"+\r\n");
        line(2, "\"Puissance 2460 kW.\\n\\n\"+");
        line(2, "\"Vitesse maximale 120 km/h; masse " + number() + " t.\" )");
        line(1, "Sound ( \"" + name + "_cab.sms\" )");
        line(0, ")");
    }

    // Text a sized fraction of the file: one list of entries and one text of words.
    void longLists()
    {
        const std::size_t tableEnd = m_text.size() + (m_target - m_text.size()) / 2;
        line(0, "CurveTable (");
        for (int i = 1; m_text.size() < tableEnd; ++i)
            line(1, "Point" + std::to_string(i) + " ( " + numbers(2) + " )");
        line(0, ")");
        put("Samples (");
        while (m_text.size() < m_target) {
            put(" ");
            put(number());
        }
        put(" )\r\n");
    }

    std::size_t m_target;
    std::u16string m_text;
    unsigned m_seed = 20240601u;
};

} // namespace

int main(int argc, char* argv[])
{
    if (argc != 3) {
        std::fprintf(stderr, "Usage: korvane-gen-eng MEGABYTES OUTPUT\n");
        return 2;
    }
    const double megabytes = std::atof(argv[1]);
    if (megabytes <= 0) {
        std::fprintf(stderr, "korvane-gen-eng: bad size %s\n", argv[1]);
        return 2;
    }
    // Two bytes per character; the mark takes two more.
    const auto chars = static_cast<std::size_t>(megabytes * 1024 * 1024 / 2);
    const std::u16string text = Generator(chars).run();
    std::ofstream out(argv[2], std::ios::binary);
    out.put(char(0xFF));
    out.put(char(0xFE));
    for (const char16_t c : text) {
        out.put(char(c & 0xFF));
        out.put(char(c >> 8));
    }
    out.close();
    if (!out) {
        std::fprintf(stderr, "korvane-gen-eng: cannot write %s\n", argv[2]);
        return 1;
    }
    return 0;
}
