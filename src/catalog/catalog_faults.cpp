/*
 * Keeps one plan and one call count for the whole program. With failAt 3 and andAfter, call 3 and
 * all later ones fail; a torn write of 101 bytes reports 50.
 */
#include "catalog/catalog_faults.h"

namespace calvo {

namespace {

CatalogFaultPlan Plan;
std::int64_t Calls = 0;

}  // namespace

void SetCatalogFaultPlan(const CatalogFaultPlan& plan) {
  Plan = plan;
  Calls = 0;
}

std::int64_t CatalogCallsMade() { return Calls; }

bool CatalogCallFails(std::size_t bytes, std::size_t& tornBytes) {
  ++Calls;
  tornBytes = 0;
  const bool fails = Plan.failAt > 0 && (Calls == Plan.failAt || (Plan.andAfter && Calls > Plan.failAt));
  if (fails && Plan.torn) tornBytes = bytes / 2;
  return fails;
}

int CatalogFaultError() { return Plan.error; }

}  // namespace calvo
