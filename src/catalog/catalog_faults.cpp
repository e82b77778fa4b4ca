/*
 * Keeps one plan, one call counter and one recording target in globals that the whole program
 * shares, without a lock. Counting goes on without a plan, and the counter restarts only when one
 * is set.
 */
#include "catalog/catalog_faults.h"

namespace calvo {

namespace {

CatalogFaultPlan Plan;
std::int64_t Calls = 0;
std::vector<CatalogCall>* Recorded = nullptr;

}  // namespace

void SetCatalogFaultPlan(const CatalogFaultPlan& plan) {
  Plan = plan;
  Calls = 0;
}

std::int64_t CatalogCallsMade() { return Calls; }

bool CatalogCallFails(std::size_t bytes, std::size_t& tornBytes) {
  ++Calls;
  tornBytes = 0;
  // With failAt 3, call 3 alone fails; andAfter makes call 4 and later ones fail too.
  const bool fails = Plan.failAt > 0 && (Calls == Plan.failAt || (Plan.andAfter && Calls > Plan.failAt));
  if (fails && Plan.torn) tornBytes = bytes / 2;
  return fails;
}

int CatalogFaultError() { return Plan.error; }

void RecordCatalogCalls(std::vector<CatalogCall>* calls) { Recorded = calls; }

void NoteCatalogCall(CatalogCall::Kind kind, const std::string& name, std::int64_t offset, std::string_view bytes) {
  if (Recorded != nullptr) Recorded->push_back(CatalogCall{kind, name, offset, std::string(bytes)});
}

}  // namespace calvo
