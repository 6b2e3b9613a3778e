/*
 * Keeps the process-wide producer list and, on each Build, sorts it in place and lets the
 * producers append to one batch in turn.
 */
#include "engine/render/UiBatch.h"

#include <algorithm>

#include "engine/scene/ReservedVector.h"

namespace engine {

namespace {
std::vector<UiProducer*>& Producers() {
    static std::vector<UiProducer*> list = ReservedVector<UiProducer*>();
    return list;
}
}  // namespace

void UiRegistry::Add(UiProducer* p) {
    Producers().push_back(p);
}

void UiRegistry::Remove(UiProducer* p) {
    std::erase(Producers(), p);
}

void UiRegistry::Build(UiBatch& batch) {
    batch.Clear();
    auto& list = Producers();
    // Insertion sort: stable, in place and allocation-free; the list is a handful of entries.
    for (std::size_t i = 1; i < list.size(); ++i) {
        UiProducer* p = list[i];
        std::size_t j = i;
        // Strictly greater, so equal orders keep their place: orders 5, 0, 5 become 0, 5, 5 with
        // the first 5 still ahead.
        for (; j > 0 && list[j - 1]->UiOrder() > p->UiOrder(); --j) {
            list[j] = list[j - 1];
        }
        list[j] = p;
    }
    for (UiProducer* p : list) {
        // Set before AppendUi, which may read it while making commands.
        batch.clipToPlayArea = p->ClipsToPlayArea();
        p->AppendUi(batch);
    }
    batch.clipToPlayArea = false;
}

}  // namespace engine
