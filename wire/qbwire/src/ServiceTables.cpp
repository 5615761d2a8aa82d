#include "ServiceTables.h"

#include <algorithm>
#include <initializer_list>
#include <iterator>
#include <string_view>

#include "RequestClasses.h"
#include "qbwire.h"

namespace qebo::qbwire {

namespace {

struct RequestRow {
  const char16_t* service;
  std::initializer_list<const char16_t*> ids;
};

// The request ids each request class is made for; every other text is refused.
const RequestRow kRequestIds[] = {
    {u"SU00S010", {u"XU00S010", u"XU00S010_1", u"XU00S010_2", u"XU00S010_3"}},
    {u"SU00S020",
     {u"XU00S020",
      u"XU00S020_BUSINESS_1",
      u"XU00S020_BUSINESS_2",
      u"XU00S020_BUSINESS_3",
      u"XU00S020_BUSINESS_4",
      u"XU00S020_BUSINESS_5",
      u"XU00S020_BUSINESS_6",
      u"XU00S020_BUSINESS_7",
      u"XU00S020_BUSINESS_8",
      u"XU00S020_BUSINESS_9",
      u"XU00S020_BUSINESS_10",
      u"XU00S020_BUSINESS_11",
      u"XU00S020_BUSINESS_12",
      u"XU00S020_BUSINESS_13",
      u"XU00S020_BUSINESS_11_2",
      u"XU00S020_BUSINESS_12_2",
      u"XU00S020_BUSINESS_15",
      u"XU00S020_BUSINESS_16",
      u"XU00S020_BUSINESS_17",
      u"XU00S020_BUSINESS_18",
      u"XU00S020_BUSINESS_19",
      u"XU00S020_BUSINESS_23",
      u"XU00S020_BUSINESS_24",
      u"XU00S020_BUSINESS_27",
      u"XU00S020_BUSINESS_28"}},
    {u"SU00S030", {u"XU00S030", u"XU00S030_2", u"XU00S030_3"}},
    {u"SU00S040", {u"XU00S040", u"XU00S040_2", u"XU00S040_3"}},
    {u"SU00S050", {u"XU00S050", u"XU00S050_1"}},
    {u"SU00S060", {u"XU00S060"}},
    {u"SU00S070", {u"XU00S070", u"XU00S070_2", u"XU00S070_3", u"XU00S070_4"}},
    {u"SU00S080", {u"XU00S080", u"XU00S080_1", u"XU00S080_2"}},
    {u"SU00S090",
     {u"XU00S090", u"XU00S090_2", u"XU00S090_3", u"XU00S090_4", u"XU00S090_5", u"XU00S090_6", u"XU00S090_7",
      u"XU00S090_8", u"XU00S090_9", u"XU00S090_10", u"XU00S090_11", u"XU00S090_12", u"XU00S090_13",
      u"XU00S090_14"}},
    {u"SU00S100",
     {u"XU00S100",    u"XU00S110",    u"XU00S120",    u"XU00S100_2",  u"XU00S100_3",  u"XU00S100_4_1",
      u"XU00S100_5",  u"XU00S100_6",  u"XU00S100_7",  u"XU00S100_8",  u"XU00S100_9",  u"XU00S100_10",
      u"XU00S100_11", u"XU00S100_12", u"XU00S100_13", u"XU00S100_14", u"XU00S100_16", u"XU00S100_17",
      u"XU00S100_18", u"XU00S100_19", u"XU00S100_20", u"XU00S100_21"}},
    {u"SU00S140", {u"XU00S140"}},
    {u"SU00S150", {u"XU00S150", u"XU00S150_2"}},
    {u"SU00S160", {u"XU00S160", u"XU00S160_2"}},
    {u"SU00S180", {u"XU00S180"}},
    {u"SU00S190", {u"XU00S190"}},
    {u"SU00S200", {u"XU00S200"}},
    {u"SU00S210", {u"XU00S210"}},
    {u"SU00S240", {u"XU00S240"}},
    {u"SU00S250", {u"XU00S250", u"XU00S250_2"}},
    {u"SU00S280", {u"XU00S280", u"XU00S280_2"}},
    {u"SU00S290", {u"XU00S290_2"}},
    {u"SU00S300", {u"XU00S300", u"XU00S300_2", u"XU00S300_3"}},
    {u"SU00S310", {u"XU00S310"}},
    {u"SU00S330", {u"XU00S330", u"XU00S330_2"}},
    {u"SU00S340", {u"XU00S340", u"XU00S340_2"}},
    {u"SU00S360", {u"XU00S360", u"XU00S360_2"}},
    {u"SU00S400", {u"XU00S400", u"XU00S400_2"}},
    {u"SU00S420", {u"XU00S420", u"XU00S420_1", u"XU00S420_2"}},
    {u"SU00S430", {u"XU00S430", u"XU00S430_2", u"XU00S430_3", u"XU00S430_4"}},
    {u"SU00S450", {u"XU00S450", u"XU00S450_1", u"XU00S450_2", u"XU00S450_3"}},
    {u"SU00S490", {u"XU00S490"}},
    {u"SU00S660",
     {u"XU00S660", u"XU00S660_2", u"XU00S660_3", u"XU00S660_4", u"XU00S660_5", u"XU00S660_6", u"XU00S660_7",
      u"XU00S660_8"}},
    {u"SU00S670", {u"XU00S670", u"XU00S670_2"}},
    {u"SU00S680", {u"XU00S680", u"XU00S680_2"}},
    {u"SU00S690", {u"XU00S690", u"XU00S690_2", u"XU00S690_3"}},
    {u"SU00S700", {u"XU00S700", u"XU00S700_2"}},
    {u"SU00S710", {u"XU00S710"}},
    {u"SU00S750", {u"XU00S750", u"XU00S750_1", u"XU00S750_2", u"XU00S750_3"}},
    {u"SU00S760", {u"XU00S760", u"XU00S760_1", u"XU00S760_2"}},
    {u"SU00S770", {u"XU00S770", u"XU00S770_1", u"XU00S770_2", u"XU00S770_3"}},
    {u"SU00S780", {u"XU00S780", u"XU00S780_2"}},
    {u"SU00S790", {u"XU00S790"}},
    {u"SU00S800", {u"XU00S800", u"XU00S800_1"}},
    {u"SU00S810", {u"XU00S810"}},
    {u"SU00S820",
     {u"XU00S820", u"XU00S820_2", u"XU00S820_3", u"XU00S820_4", u"XU00S820_5", u"XU00S820_6", u"XU00S820_7",
      u"XU00S820_8", u"XU00S820_9"}},
    {u"SU00S830", {u"XU00S830", u"XU00S830_2", u"XU00S830_3"}},
    {u"SU00S870", {u"XU00S870", u"XU00S870_1"}},
    {u"SU00S880", {u"XU00S880"}},
    {u"SU00S890", {u"XU00S890", u"XU00S890_1", u"XU00S890_2"}},
    {u"SU00S900", {u"XU00S900", u"XU00S900_1", u"XU00S900_2", u"XU00S900_3"}},
    {u"SU00S910", {u"XU00S910"}},
    {u"SU00S920", {u"XU00S920", u"XU00S920_2"}},
    {u"SU00S930", {u"XU00S930", u"XU00S930_2"}},
    {u"SU00S940", {u"XU00S940", u"XU00S940_2"}},
    {u"SU00S970", {u"XU00S970", u"XU00S970_2"}},
    {u"SU00S980", {u"XU00S980", u"XU00S980_2"}},
    {u"SU00SA10",
     {u"XU00SA10", u"XU00SA10_2", u"XU00SA10_3_1", u"XU00SA10_3_2", u"XU00SA10_3_3", u"XU00SA10_3_4",
      u"XU00SA10_3_5", u"XU00SA10_3_6", u"XU00SA10_3_7", u"XU00SA10_3_8", u"XU00SA10_4"}},
    {u"SU00SA20", {u"XU00SA20", u"XU00SA20_2"}},
    {u"SU00SA30", {u"XU00SA30"}},
    {u"SU00SB10",
     {u"XU00SB10", u"XU00SB10_2", u"XU00SB10_3_1", u"XU00SB10_3_2", u"XU00SB10_3_3", u"XU00SB10_3_4",
      u"XU00SB10_3_5", u"XU00SB10_3_6", u"XU00SB10_3_7", u"XU00SB10_3_8"}},
    {u"SU00SB20", {u"XU00SB20", u"XU00SB20_2"}},
    {u"SU00SB30", {u"XU00SB30"}},
    {u"SU00SB40",
     {u"XU00SB40", u"XU00SB40_2", u"XU00SB40_3_1", u"XU00SB40_3_2", u"XU00SB40_3_3", u"XU00SB40_3_4",
      u"XU00SB40_3_5", u"XU00SB40_3_6", u"XU00SB40_3_7", u"XU00SB40_3_8"}},
    {u"SU00SB50", {u"XU00SB50", u"XU00SB50_2"}},
    {u"SU00SB60", {u"XU00SB60"}},
    {u"SU00SD10",
     {u"XU00SD10", u"XU00SD10_2", u"XU00SD10_3", u"XU00SD10_4", u"XU00SD10_5", u"XU00SD10_6", u"XU00SD10_7"}},
    {u"SU00SG10", {u"XU00SG10", u"XU00SG10_2"}},
    {u"SU00SG20", {u"XU00SG20"}},
    {u"SU00SH10", {u"XU00SH10", u"XU00SH10_2"}},
    {u"SU00SH20", {u"XU00SH20"}},
    {u"SU00SH30", {u"XU00SH30", u"XU00SH30_2"}},
    {u"SU00SH40", {u"XU00SH40", u"XU00SH40_2", u"XU00SH40_3", u"XU00SH40_4", u"XU00SH40_5"}},
    {u"SU00SH50", {u"XU00SH50"}},
    {u"SU00SI10",
     {u"XU00SI10", u"XU00SI10_2", u"XU00SI10_3_1", u"XU00SI10_3_2", u"XU00SI10_3_3", u"XU00SI10_3_4",
      u"XU00SI10_3_5", u"XU00SI10_3_6", u"XU00SI10_3_7", u"XU00SI10_3_8"}},
    {u"SU00SI20", {u"XU00SI20", u"XU00SI20_2"}},
    {u"SU00SI30", {u"XU00SI30"}},
    {u"SU00SJ10", {u"XU00SJ10"}},
    {u"SU00SK10",
     {u"XU00SK10", u"XU00SK10_2", u"XU00SK10_3_1", u"XU00SK10_3_2", u"XU00SK10_3_3", u"XU00SK10_3_4",
      u"XU00SK10_3_5", u"XU00SK10_3_6", u"XU00SK10_3_7", u"XU00SK10_3_8", u"XU00SK10_4"}},
    {u"SU00SK20", {u"XU00SK20", u"XU00SK20_2"}},
    {u"SU00SK30", {u"XU00SK30"}},
    {u"SU00SM10",
     {u"XU00SM10", u"XU00SM10_2", u"XU00SM10_3_1", u"XU00SM10_3_2", u"XU00SM10_3_3", u"XU00SM10_3_4",
      u"XU00SM10_3_5", u"XU00SM10_3_6", u"XU00SM10_3_7", u"XU00SM10_3_8"}},
    {u"SU00SM20", {u"XU00SM20", u"XU00SM20_2"}},
    {u"SU00SM30", {u"XU00SM30"}},
    {u"SU00SO10", {u"XU00SO10", u"XU00SO10_2", u"XU00SO10_3"}},
    {u"XE00S010", {u"XE00S010"}},
};

const char16_t* const kResponseRoots[] = {
    u"XE00S010", u"XU00S010", u"XU00S020", u"XU00S030", u"XU00S040", u"XU00S050", u"XU00S060", u"XU00S070",
    u"XU00S080", u"XU00S090", u"XU00S100", u"XU00S140", u"XU00S150", u"XU00S160", u"XU00S180", u"XU00S190",
    u"XU00S200", u"XU00S210", u"XU00S240", u"XU00S250", u"XU00S280", u"XU00S290", u"XU00S300", u"XU00S310",
    u"XU00S330", u"XU00S340", u"XU00S350", u"XU00S360", u"XU00S400", u"XU00S420", u"XU00S430", u"XU00S450",
    u"XU00S490", u"XU00S660", u"XU00S670", u"XU00S680", u"XU00S690", u"XU00S700", u"XU00S710", u"XU00S750",
    u"XU00S760", u"XU00S770", u"XU00S780", u"XU00S790", u"XU00S800", u"XU00S810", u"XU00S820", u"XU00S830",
    u"XU00S870", u"XU00S880", u"XU00S890", u"XU00S900", u"XU00S910", u"XU00S920", u"XU00S930", u"XU00S940",
    u"XU00S970", u"XU00S980", u"XU00SA10", u"XU00SA20", u"XU00SA30", u"XU00SB10", u"XU00SB20", u"XU00SB30",
    u"XU00SB40", u"XU00SB50", u"XU00SB60", u"XU00SD10", u"XU00SG10", u"XU00SG20", u"XU00SH10", u"XU00SH20",
    u"XU00SH30", u"XU00SH40", u"XU00SH50", u"XU00SI10", u"XU00SI20", u"XU00SI30", u"XU00SJ10", u"XU00SK10",
    u"XU00SK20", u"XU00SK30", u"XU00SM10", u"XU00SM20", u"XU00SM30", u"XU00SO10",
};

// The services whose screens the login exchange steers by.
const char16_t* const kServiceIds[] = {
    u"SU00S010", u"SU00S020", u"SU00S030", u"SU00S040", u"SU00S050", u"SU00S060", u"SU00S070", u"SU00S080",
    u"SU00S090", u"SU00S100", u"SU00S110", u"SU00S120", u"SU00S140", u"SU00S150", u"SU00S160", u"SU00S180",
    u"SU00S190", u"SU00S200", u"SU00S210", u"SU00S240", u"SU00S250", u"SU00S280", u"SU00S290", u"SU00S300",
    u"SU00S330", u"SU00S340", u"SU00S350", u"SU00S360", u"SU00S400", u"SU00S420", u"SU00S430", u"SU00S450",
    u"SU00S490", u"SU00S660", u"SU00S670", u"SU00S680", u"SU00S690", u"SU00S700", u"SU00S710", u"SU00S750",
    u"SU00S760", u"SU00S770", u"SU00S780", u"SU00S790", u"SU00S800", u"SU00S810", u"SU00S820", u"SU00S830",
    u"SU00S870", u"SU00S880", u"SU00S890", u"SU00S900", u"SU00S910", u"SU00S920", u"SU00S930", u"SU00S940",
    u"SU00S970", u"SU00S980", u"SU00SA10", u"SU00SA20", u"SU00SA30", u"SU00SB10", u"SU00SB20", u"SU00SB30",
    u"SU00SB40", u"SU00SB50", u"SU00SB60", u"SU00SD10", u"SU00SG10", u"SU00SG20", u"SU00SH10", u"SU00SH20",
    u"SU00SH30", u"SU00SH40", u"SU00SH50", u"SU00SI10", u"SU00SI20", u"SU00SI30", u"SU00SJ10", u"SU00SK10",
    u"SU00SK20", u"SU00SK30", u"SU00SM10", u"SU00SM20", u"SU00SM30", u"SU00SO10",
};

struct ClassRow {
  const char16_t* service;
  const CLSID* clsid;
};

const ClassRow kResponseClasses[] = {
    {u"SU00S010", &CLSID_CLCHttpResponseSU00S010}, {u"SU00S020", &CLSID_CLCHttpResponseSU00S020},
    {u"SU00S090", &CLSID_CLCHttpResponseSU00S090}, {u"SU00S190", &CLSID_CLCHttpResponseSU00S190},
    {u"SU00S260", &CLSID_CLCHttpResponseSU00S260}, {u"SU00S270", &CLSID_CLCHttpResponseSU00S270},
    {u"XE00S010", &CLSID_CLCHttpResponseXE00S010}, {u"JSON", &CLSID_CLCHttpResponseJSON},
};

const CLSID* Find(const ClassRow* begin, const ClassRow* end, std::u16string_view service) {
  for (const ClassRow* row = begin; row != end; ++row)
    if (service == row->service) return row->clsid;
  return nullptr;
}

}  // namespace

const char16_t* RequestServiceOf(std::u16string_view requestId) {
  for (const RequestRow& row : kRequestIds)
    for (const char16_t* id : row.ids)
      if (requestId == id) return row.service;
  return nullptr;
}

bool IsResponseRoot(std::u16string_view root) {
  return std::any_of(std::begin(kResponseRoots), std::end(kResponseRoots),
                     [&](const char16_t* r) { return root == r; });
}

const CLSID* RequestClsid(std::u16string_view service) {
  const RequestClass* row = FindRequestClassByService(service);
  return row ? &row->clsid : nullptr;
}

const CLSID* ResponseClsid(std::u16string_view service) {
  return Find(std::begin(kResponseClasses), std::end(kResponseClasses), service);
}

size_t RequestIdCount() {
  size_t n = 0;
  for (const RequestRow& row : kRequestIds) n += row.ids.size();
  return n;
}
size_t RequestServiceCount() { return std::size(kRequestIds); }
size_t ResponseRootCount() { return std::size(kResponseRoots); }
size_t ServiceIdCount() { return std::size(kServiceIds); }

std::u16string ServiceIdToDisplayId(std::u16string_view serviceId) {
  for (const char16_t* id : kServiceIds) {
    if (serviceId != id) continue;
    if (serviceId == u"SU00S110" || serviceId == u"SU00S120") return u"XU00S100";
    return u"XU00S" + std::u16string(serviceId.substr(5));
  }
  return {};
}

}  // namespace qebo::qbwire
