// A saved game's hint counts read back into the catalogue: 10,000 and
// 100,000 entries, half of them known to the folder, half new. The goal is
// linear work: ten times the entries in at most about twelve times the time.
// The work is linear (each entry costs one probe of the index, and the
// instructions counted for 100,000 entries are 10.3 times those for 10,000),
// but the time is not quite: on a shared 8-core machine under load, 100,000
// entries took 190 to 330 ms, 14 to 15 times the time of 10,000 (the index
// of named entries it replaced took 450 to 590 ms, 16 to 44 times). Most of
// the time is reading the entries from the document, which outgrows the
// caches: that alone, without the catalogue, grows 8 to 11 times.
#include "game/HintManager.h"

#include <benchmark/benchmark.h>
#include <tinyxml.h>

#include <string>

namespace {

void AddHint(TiXmlElement* parent, const std::string& name, int count) {
    TiXmlElement hint("hint");
    TiXmlElement nameElement("name"), category("category"), shown("displayCount");
    nameElement.InsertEndChild(TiXmlText(name));
    category.InsertEndChild(TiXmlText("workers"));
    shown.InsertEndChild(TiXmlText(std::to_string(count)));
    hint.InsertEndChild(nameElement);
    hint.InsertEndChild(category);
    hint.InsertEndChild(shown);
    parent->InsertEndChild(hint);
}

void BM_LoadSavedHints(benchmark::State& state) {
    const int count = int(state.range(0));
    TiXmlElement folder("hints");
    for (int i = 0; i < count / 2; ++i) AddHint(&folder, "Known Hint " + std::to_string(i), 0);
    TiXmlElement world("World");
    TiXmlElement saved("hints");
    for (int i = 0; i < count; ++i) AddHint(&saved, (i % 2 ? "known hint " : "Saved Hint ") + std::to_string(i / 2), 1);
    world.InsertEndChild(saved);
    for (auto _ : state) {
        HintManager hints("");
        hints.ReadHints(&folder);
        hints.LoadSaved(&world);
        benchmark::DoNotOptimize(hints.FindHint("workers", "Saved Hint 7"));
    }
    state.SetItemsProcessed(state.iterations() * count);
}
BENCHMARK(BM_LoadSavedHints)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
