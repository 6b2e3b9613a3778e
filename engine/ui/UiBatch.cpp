/*
 * Keeps a list of UI producers and refills the batch from them in ascending UiOrder.
 */
#include "engine/ui/UiBatch.h"

#include <algorithm>

namespace engine {

namespace {
std::vector<UiProducer*>& Producers() {
    static std::vector<UiProducer*> list;
    return list;
}
}  // namespace

void UiRegistry::Add(UiProducer* p) { Producers().push_back(p); }

void UiRegistry::Remove(UiProducer* p) { std::erase(Producers(), p); }

void UiRegistry::Build(UiBatch& batch) {
    batch.Clear();
    auto& list = Producers();
    // Stable, so producers of equal order keep their relative places between builds.
    std::stable_sort(list.begin(), list.end(),
                     [](UiProducer* a, UiProducer* b) { return a->UiOrder() < b->UiOrder(); });
    // Walks the live list, so AppendUi must not add or remove producers.
    for (UiProducer* p : list) {
        p->AppendUi(batch);
    }
}

}  // namespace engine
