// 100,000 photos inserted in name order into a view sorted by name, then sorted the other way,
// against std::stable_sort of the same names by their collation keys (QCollator), in the user's
// collation of an English locale.
#include "library/collections/photo_files_sort.h"

#include <QCollator>
#include <QLocale>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <deque>
#include <memory>
#include <vector>

namespace {

constexpr int kPhotos = 100000;

// Photo names of mixed words, case and digits, stored in name order.
class NamedPhotos {
public:
    NamedPhotos()
    {
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
        static const char* const words[] = {"Beach", "city", "Éclair", "garden", "Harbour", "island", "Lake",
                                            "market", "Night", "orchard", "Party", "river", "Snow", "tower"};
        for (int i = 0; i < kPhotos; ++i) {
            const int mixed = int((i * 35761LL) % kPhotos);  // a permutation: 35761 is prime to 100000
            names.push_back(QStringLiteral("%1 %2 IMG_%3").arg(QLatin1String(words[mixed % 14]),
                                                                 QLatin1String(words[(mixed / 14) % 14]))
                                .arg(mixed, 6, 10, QLatin1Char('0')));
        }
        const QCollator collator;
        std::stable_sort(names.begin(), names.end(),
                         [&](const QString& a, const QString& b) { return collator.compare(a, b) < 0; });
        for (const QString& name : names) {
            QVXPhotoFile& file = files.emplace_back();
            file.dbImageInfo.name = name;
        }
    }

    std::vector<QString> names;
    std::deque<QVXPhotoFile> files;
};

const NamedPhotos& Photos()
{
    static const NamedPhotos photos;
    return photos;
}

void InsertAndSort_ours(benchmark::State& state)
{
    auto& files = const_cast<std::deque<QVXPhotoFile>&>(Photos().files);  // made before the timing
    for (auto _ : state) {
        auto view = std::make_unique<QVXPhotoFilesSort>();
        view->sortBy(PhotosSortFileName, Qt::AscendingOrder, false);
        for (QVXPhotoFile& file : files) view->addPhotoFile(-1, &file);
        view->sortBy(PhotosSortFileName, Qt::DescendingOrder, false);
        if (view->getQVXPhotoFile(0) != &files.back()) state.SkipWithError("not sorted");
        state.PauseTiming();
        view.reset();
        state.ResumeTiming();
    }
}

void InsertAndSort_reference(benchmark::State& state)
{
    const std::vector<QString>& names = Photos().names;  // made before the timing
    for (auto _ : state) {
        const QCollator collator;
        std::vector<std::pair<QCollatorSortKey, int>> keyed;
        keyed.reserve(names.size());
        for (int i = 0; i < int(names.size()); ++i) keyed.emplace_back(collator.sortKey(names[i]), i);
        std::stable_sort(keyed.begin(), keyed.end(),
                         [](const auto& a, const auto& b) { return b.first.compare(a.first) < 0; });
        if (keyed.front().second != int(names.size()) - 1) state.SkipWithError("not sorted");
    }
}

}  // namespace

BENCHMARK(InsertAndSort_ours)->Name("InsertAndSort100k/ours")->Unit(benchmark::kMillisecond);
BENCHMARK(InsertAndSort_reference)->Name("InsertAndSort100k/reference")->Unit(benchmark::kMillisecond);
