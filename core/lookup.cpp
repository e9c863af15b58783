// Attribute lookup by identifier. Each session keeps the list of attributes it
// has used, in order of first use; an index by identifier (open addressing,
// built once with the session's table) finds a record without scanning, so a
// lookup costs the same whatever the size of the table.
#include <cstdlib>
#include <cstring>

#include "core/vkcore.h"

struct VkCoreAttrIndex {
  struct Slot {
    ViUInt32 id;
    ViInt32 position;  // in the session's table; -1: free slot
    bool used;         // already in the used-attribute lists
  };
  ViUInt32 mask;   // slot count - 1, a power of two
  ViUInt32 shift;  // 32 - log2(slot count): the hash keeps the top bits
  Slot *slots;     // mask + 1 entries, in the same allocation after the header
};

namespace {

constexpr ViInt32 kCacheStep = 64;

// Identifiers are dense decimal ranges; a multiplicative (Fibonacci) hash
// spreads them, its top bits being the well-mixed ones.
ViUInt32 Hash(ViUInt32 id, ViUInt32 shift) { return (id * 2654435761u) >> shift; }

VkCoreAttrIndex::Slot *Probe(VkCoreAttrIndex *index, ViUInt32 id) {
  for (ViUInt32 i = Hash(id, index->shift);; i = (i + 1) & index->mask) {
    VkCoreAttrIndex::Slot &slot = index->slots[i];
    if (slot.position < 0 || slot.id == id) return &slot;
  }
}

ViInt32 ScanTable(const VkCoreSession *s, ViUInt32 id) {
  for (ViInt32 i = 0; i < s->attrCount; ++i)
    if (s->attrs[i].id == id) return i;
  return -1;
}

ViInt32 ScanUsed(const VkCoreSession *s, ViUInt32 id) {
  for (ViInt32 i = 0; i < s->usedCount; ++i)
    if (s->usedIds[i] == id) return i;
  return -1;
}

// Appends a record to both used lists, allocating 64 entries first and growing
// both by 64 whenever they are full. On failure the lists stay as they were.
ViStatus AppendUsed(ViSession vi, VkCoreSession *s, VkCoreAttribute *attr) {
  if (!s->usedAttrs || !s->usedIds) {
    auto *attrs = static_cast<VkCoreAttribute **>(std::malloc(kCacheStep * sizeof(VkCoreAttribute *)));
    auto *ids = static_cast<ViUInt32 *>(std::malloc(kCacheStep * sizeof(ViUInt32)));
    if (!attrs || !ids) {
      std::free(attrs);
      std::free(ids);
      return VkCoreInt_RecordErrorF(vi, VK_ERROR_ALLOCATION, 0, "%s", "");
    }
    std::free(s->usedAttrs);
    std::free(s->usedIds);
    s->usedAttrs = attrs;
    s->usedIds = ids;
    s->usedCount = 0;
    s->usedCapacity = kCacheStep;
  } else if (s->usedCount >= s->usedCapacity) {
    size_t capacity = static_cast<size_t>(s->usedCapacity) + kCacheStep;
    auto *attrs = static_cast<VkCoreAttribute **>(std::realloc(s->usedAttrs, capacity * sizeof(VkCoreAttribute *)));
    if (!attrs) return VkCoreInt_RecordErrorF(vi, VK_ERROR_ALLOCATION, 0, "%s", "Cache for used attributes cache->attrs");
    s->usedAttrs = attrs;  // larger, same entries: harmless if the second list cannot follow
    auto *ids = static_cast<ViUInt32 *>(std::realloc(s->usedIds, capacity * sizeof(ViUInt32)));
    if (!ids) return VkCoreInt_RecordErrorF(vi, VK_ERROR_ALLOCATION, 0, "%s", "Cache for used attributes cache->IDs");
    s->usedIds = ids;
    s->usedCapacity = static_cast<ViInt32>(capacity);
  }
  s->usedAttrs[s->usedCount] = attr;
  s->usedIds[s->usedCount] = attr->id;
  ++s->usedCount;
  return VI_SUCCESS;
}

ViStatus NotFound(ViSession vi) {
  return VkCoreInt_RecordErrorF(vi, VK_ERROR_INVALID_ATTRIBUTE, 0, "%s", "Attribute not found in the attributes table");
}

// Without an index: the used lists first, then the table in order.
ViStatus FindByScan(ViSession vi, VkCoreSession *s, ViUInt32 id, VkCoreAttribute **attr) {
  ViInt32 used = ScanUsed(s, id);
  if (used >= 0) {
    *attr = s->usedAttrs[used];
    return VI_SUCCESS;
  }
  ViInt32 position = ScanTable(s, id);
  if (position < 0) return NotFound(vi);
  ViStatus status = AppendUsed(vi, s, &s->attrs[position]);
  if (status == VI_SUCCESS) *attr = &s->attrs[position];
  return status;
}

ViStatus FindByIndex(ViSession vi, VkCoreSession *s, ViUInt32 id, VkCoreAttribute **attr) {
  VkCoreAttrIndex::Slot *slot = Probe(s->attrIndex, id);
  if (slot->position < 0) return NotFound(vi);
  VkCoreAttribute *found = &s->attrs[slot->position];
  if (!slot->used) {
    ViStatus status = AppendUsed(vi, s, found);
    if (status != VI_SUCCESS) return status;
    slot->used = true;
  }
  *attr = found;
  return VI_SUCCESS;
}

}  // namespace

VkCoreAttrIndex *VkCoreInt_BuildAttrIndex(const VkCoreAttribute *attrs, ViInt32 count) {
  if (!attrs || count <= 0) return nullptr;
  ViUInt32 slots = 16, shift = 28;
  for (; slots < 2u * static_cast<ViUInt32>(count); slots *= 2) --shift;  // at most half full
  size_t bytes = sizeof(VkCoreAttrIndex) + slots * sizeof(VkCoreAttrIndex::Slot);
  auto *index = static_cast<VkCoreAttrIndex *>(std::malloc(bytes));
  if (!index) return nullptr;
  index->mask = slots - 1;
  index->shift = shift;
  index->slots = reinterpret_cast<VkCoreAttrIndex::Slot *>(index + 1);
  for (ViUInt32 i = 0; i < slots; ++i) index->slots[i] = {0, -1, false};
  for (ViInt32 i = 0; i < count; ++i) {
    VkCoreAttrIndex::Slot *slot = Probe(index, attrs[i].id);
    if (slot->position < 0) *slot = {attrs[i].id, i, false};  // the first record of an identifier wins
  }
  return index;
}

void VkCoreInt_FreeAttrIndex(VkCoreAttrIndex *index) { std::free(index); }

VkCoreAttribute *VkCoreInt_LookupAttribute(VkCoreSession *session, ViUInt32 id) {
  if (!session || !session->attrs) return nullptr;
  ViInt32 position = -1;
  if (session->attrIndex)
    position = Probe(session->attrIndex, id)->position;
  else
    position = ScanTable(session, id);
  return position < 0 ? nullptr : &session->attrs[position];
}

ViStatus VkCore_FindAttribute(ViSession vi, ViUInt32 id, VkCoreAttribute **attr) {
  if (attr) *attr = nullptr;
  VkCoreSession *s = nullptr;
  ViStatus status = VkCore_GetSession(vi, &s);
  if (status != VI_SUCCESS) return status;
  VkCoreAttribute *found = nullptr;
  if (s->attrIndex && s->attrs)
    status = FindByIndex(vi, s, id, &found);
  else if (s->attrs)
    status = FindByScan(vi, s, id, &found);
  else
    status = NotFound(vi);
  if (attr) *attr = found;
  return status;
}
