// Reading one value from a 200-key INI file: our profile reader against QSettings. Ours reads the
// file afresh on every call, as the profile functions must; QSettings keeps a parsed copy per file.
#include "platform/win/profile_ini.h"

#include <QSettings>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace {

struct IniFile {
    QTemporaryDir dir;
    QString path = dir.filePath("bench.ini");
    IniFile()
    {
        QFile f(path);
        f.open(QIODevice::WriteOnly);
        for (int s = 0; s < 10; ++s) {
            f.write(QByteArray("[Section") + QByteArray::number(s) + "]\n");
            for (int k = 0; k < 20; ++k) f.write("Key" + QByteArray::number(k) + "=" + QByteArray::number(s * 100 + k) + "\n");
        }
    }
};

IniFile& file()
{
    static IniFile f;
    return f;
}

void ReadValue_ours(benchmark::State& state)
{
    for (auto _ : state) benchmark::DoNotOptimize(win::GetPrivateProfileInt("Section9", "Key19", 0, file().path));
}

void ReadValue_reference(benchmark::State& state)
{
    for (auto _ : state) {
        QSettings s(file().path, QSettings::IniFormat);
        benchmark::DoNotOptimize(s.value("Section9/Key19").toInt());
    }
}

}  // namespace

BENCHMARK(ReadValue_ours)->Name("ReadValue/ours");
BENCHMARK(ReadValue_reference)->Name("ReadValue/reference");
