// Repeated capabilities: finding an entry, items of its lists by position,
// choosing a command text from a selector, expanding command templates and
// the generic queries about an attribute's placeholders.
//
// The lists are single comma-separated texts (the Index selectors are about
// 11 kB). Each entry gets an index when the table is built: the start and
// length of every item of both lists, and a hash from selector item to its
// first position, so an expansion never rescans the text. Entries without an
// index (a table the caller passes in) are scanned as text, with the same
// results.
#include <cstdlib>
#include <cstring>

#include "core/vkcore.h"

namespace {

struct Item {
  ViInt32 start;
  ViInt32 length;
};

}  // namespace

struct VkCoreRepCapIndex {
  const char *selectors;  // the entry's texts this index describes
  const char *commands;
  ViInt32 selectorCount;
  ViInt32 commandCount;
  Item *selectorItems;
  Item *commandItems;
  ViUInt32 mask;     // bucket count - 1, a power of two
  ViInt32 *buckets;  // selector position, -1 free
};

namespace {

constexpr ViInt32 kSelectorItemMax = 254;
constexpr ViInt32 kExpansionRounds = 10;
constexpr ViInt32 kReplacementSize = 255;
constexpr size_t kPlaceholderNameMax = 4095;
constexpr ViInt32 kNamesSize = 4096;
constexpr size_t kMinCommandBuffer = 64;

// strchr for the short texts of templates and selectors, where the library's
// vectorised search costs more than it saves.
inline const char *FindChar(const char *p, char c) {
  for (; *p; ++p)
    if (*p == c) return p;
  return nullptr;
}
inline char *FindChar(char *p, char c) { return const_cast<char *>(FindChar(static_cast<const char *>(p), c)); }

ViInt32 CountItems(const char *list) {
  ViInt32 count = 1;
  for (const char *p = list; *p; ++p) count += (*p == ',');
  return count;
}

// Start and length of every comma-separated item; `items` holds CountItems().
void SplitItems(const char *list, Item *items) {
  ViInt32 k = 0, start = 0, i = 0;
  for (; list[i]; ++i) {
    if (list[i] != ',') continue;
    items[k++] = {start, i - start};
    start = i + 1;
  }
  items[k] = {start, i - start};
}

ViUInt32 HashText(const char *text, size_t length) {
  ViUInt32 h = 2166136261u;  // FNV-1a
  for (size_t i = 0; i < length; ++i) h = (h ^ static_cast<unsigned char>(text[i])) * 16777619u;
  return h;
}

bool SameItem(const char *list, Item item, const char *text, size_t length) {
  return static_cast<size_t>(item.length) == length && std::memcmp(list + item.start, text, length) == 0;
}

// Bucket holding the item's position, or the free bucket where it belongs.
ViInt32 *Bucket(const VkCoreRepCapIndex *index, const char *text, size_t length) {
  for (ViUInt32 b = HashText(text, length) & index->mask;; b = (b + 1) & index->mask) {
    ViInt32 *bucket = &index->buckets[b];
    if (*bucket < 0 || SameItem(index->selectors, index->selectorItems[*bucket], text, length)) return bucket;
  }
}

const VkCoreRepCapIndex *IndexOf(const VkCoreRepCap *entry) {
  const VkCoreRepCapIndex *index = entry->index;
  if (index && index->selectors == entry->selectors && index->commands == entry->commands) return index;
  return nullptr;
}

// Item k of a list, through the index when there is one. False when out of range.
bool ItemAt(const char *list, const Item *items, ViInt32 count, ViInt32 k, Item *item) {
  if (k < 0 || k >= count) return false;
  if (items) {
    *item = items[k];
    return true;
  }
  ViInt32 start = 0;
  for (ViInt32 seen = 0; seen < k; ++start)
    if (list[start] == ',') ++seen;
  const char *comma = std::strchr(list + start, ',');
  ViInt32 end = comma ? static_cast<ViInt32>(comma - list) : static_cast<ViInt32>(std::strlen(list));
  *item = {start, end - start};
  return true;
}

// First position of a selector item in the entry's selectors list, -1 if none.
ViInt32 SelectorPosition(const VkCoreRepCap *entry, const char *text, size_t length) {
  if (const VkCoreRepCapIndex *index = IndexOf(entry)) return *Bucket(index, text, length);
  const char *list = entry->selectors;
  for (ViInt32 position = 0;; ++position) {
    const char *comma = std::strchr(list, ',');
    size_t itemLength = comma ? static_cast<size_t>(comma - list) : std::strlen(list);
    if (itemLength == length && std::memcmp(list, text, length) == 0) return position;
    if (!comma) return -1;
    list = comma + 1;
  }
}

// The position a selector chooses for an entry: its first item found in the
// entry's selectors, else 0.
ViInt32 ChoosePosition(const VkCoreRepCap *entry, const char *selector) {
  if (!selector || !selector[0] || !entry->selectors) return 0;
  for (const char *item = selector;;) {
    const char *comma = FindChar(item, ',');
    size_t length = comma ? static_cast<size_t>(comma - item) : std::strlen(item);
    ViInt32 position = SelectorPosition(entry, item, length < kSelectorItemMax ? length : kSelectorItemMax);
    if (position >= 0) return position;
    if (!comma) return 0;
    item = comma + 1;
  }
}

// Stands for an empty table, so that FindRepCap does not fetch the session's own.
const VkCoreRepCap kNoRepCap = {};

enum class ListKind { kCommands, kSelectors };

// One item of an entry's list into a caller buffer, cut to fit.
ViStatus CopyItem(ViSession vi, const VkCoreRepCap *entry, ListKind kind, ViInt32 k, ViInt32 bufferSize,
                  ViChar *text) {
  if (bufferSize <= 0) return VK_ERROR_INVALID_PARAMETER;
  const bool commands = kind == ListKind::kCommands;
  const char *list = entry ? (commands ? entry->commands : entry->selectors) : nullptr;
  if (!list || !text) return VK_ERROR_NULL_POINTER;
  const VkCoreRepCapIndex *index = IndexOf(entry);
  const Item *items = index ? (commands ? index->commandItems : index->selectorItems) : nullptr;
  ViInt32 count = index ? (commands ? index->commandCount : index->selectorCount) : CountItems(list);
  Item item{};
  if (!ItemAt(list, items, count, k, &item)) {
    const char *fmt = commands ? "GetRepCapCmdAtIndex: 0-based index %ld is out of range. Valid range: 0..%ld "
                                 "(RepCapCmds count is %ld)"
                               : "GetRepCapNameAtIndex: 0-based index %ld is out of range. Valid range: 0..%ld "
                                 "(RepCapName count is %ld)";
    return VkCoreInt_RecordErrorF(vi, VK_ERROR_INDEX_IS_TOO_HIGH, 0, fmt, (long)k, (long)count - 1, (long)count);
  }
  ViInt32 length = item.length < bufferSize - 1 ? item.length : bufferSize - 1;
  std::memcpy(text, list + item.start, static_cast<size_t>(length));
  text[length] = '\0';
  return VI_SUCCESS;
}

// Placeholder names of a template, each followed by a comma while name and
// comma fit in `size` bytes, the last comma then dropped.
void PlaceholderNames(const char *command, ViInt32 size, ViChar *out) {
  if (size <= 0) return;
  out[0] = '\0';
  size_t used = 0;
  for (const char *p = command ? command : "";;) {
    const char *open = FindChar(p, '{');
    const char *close = open ? FindChar(open + 1, '}') : nullptr;
    if (!close) break;
    size_t length = static_cast<size_t>(close - open - 1);
    if (used + length + 1 > static_cast<size_t>(size)) break;
    std::memcpy(out + used, open + 1, length);
    used += length;
    out[used++] = ',';
    p = close + 1;
  }
  if (used > 0) out[used - 1] = '\0';
}

struct CommandBuffer {
  char *text;
  size_t size;    // bytes allocated
  size_t length;  // of the text, without its terminator
};

// Replaces the placeholder [open, close] by the replacement, growing the buffer
// when the text would no longer fit.
ViStatus Replace(ViSession vi, CommandBuffer *buffer, size_t open, size_t close, const char *replacement) {
  size_t length = buffer->length;
  size_t nameLength = close - open - 1;
  size_t replacementLength = std::strlen(replacement);
  if (replacementLength > nameLength + 2) {
    size_t growth = replacementLength - nameLength - 2;
    if (length + growth >= buffer->size) {
      char *grown = static_cast<char *>(std::realloc(buffer->text, buffer->size + growth + 10));
      if (!grown)
        return VkCoreInt_RecordErrorF(vi, VK_ERROR_ALLOCATION, 0, "%s", "Memory reallocation for attribute command");
      buffer->text = grown;
      buffer->size += growth + 10;
    }
  }
  std::memmove(buffer->text + open + replacementLength, buffer->text + close + 1, length - close);
  std::memcpy(buffer->text + open, replacement, replacementLength);
  buffer->length = length - (nameLength + 2) + replacementLength;
  return VI_SUCCESS;
}

// The session's repeated-capability table, looked up once per expansion.
struct RepCapTable {
  const VkCoreRepCap *entries;
  ViInt32 count;
};

// The command text a selector chooses for one placeholder of the table.
ViStatus RepCapCmdIn(ViSession vi, RepCapTable table, const char *name, const char *selector, ViInt32 bufferSize,
                     ViChar *text) {
  const VkCoreRepCap *entry = nullptr;
  ViStatus status = FindRepCap(vi, table.entries ? table.entries : &kNoRepCap, table.count, name, &entry);
  if (status != VI_SUCCESS) return status;
  return GetRepCapCmdAtIndex(vi, entry, ChoosePosition(entry, selector), bufferSize, text);
}

// Fills up to ten placeholders, left to right.
ViStatus Expand(ViSession vi, RepCapTable table, CommandBuffer *buffer, const char *selector) {
  for (ViInt32 round = 0; round < kExpansionRounds; ++round) {
    char *open = FindChar(buffer->text, '{');
    char *close = open ? FindChar(open + 1, '}') : nullptr;
    if (!close) break;
    char name[kPlaceholderNameMax + 1];
    size_t nameLength = static_cast<size_t>(close - open - 1);
    if (nameLength > kPlaceholderNameMax) nameLength = kPlaceholderNameMax;
    std::memcpy(name, open + 1, nameLength);
    name[nameLength] = '\0';
    char replacement[kReplacementSize];
    ViStatus status = RepCapCmdIn(vi, table, name, selector, kReplacementSize, replacement);
    if (status != VI_SUCCESS) return status;
    status = Replace(vi, buffer, static_cast<size_t>(open - buffer->text), static_cast<size_t>(close - buffer->text),
                     replacement);
    if (status != VI_SUCCESS) return status;
  }
  return VI_SUCCESS;
}

// The attribute and the entry of a generic query, checked as the queries need.
ViStatus AttributeAndEntry(ViSession vi, ViUInt32 id, const char *name, VkCoreAttribute **attr,
                           const VkCoreRepCap **entry) {
  ViStatus status = VkCore_FindAttribute(vi, id, attr);
  if (status == VI_SUCCESS) status = FindRepCap(vi, nullptr, 0, name, entry);
  if (status == VI_SUCCESS) status = VkCore_CheckAttributeRepCap(vi, *entry, *attr);
  return status;
}

}  // namespace

VkCoreRepCapIndex *VkCoreInt_BuildRepCapIndex(const VkCoreRepCap *entry) {
  if (!entry || !entry->selectors || !entry->commands) return nullptr;
  ViInt32 selectorCount = CountItems(entry->selectors);
  ViInt32 commandCount = CountItems(entry->commands);
  ViUInt32 buckets = 16;
  while (buckets < 2u * static_cast<ViUInt32>(selectorCount)) buckets *= 2;
  size_t bytes = sizeof(VkCoreRepCapIndex) + (static_cast<size_t>(selectorCount) + commandCount) * sizeof(Item) +
                 buckets * sizeof(ViInt32);
  auto *index = static_cast<VkCoreRepCapIndex *>(std::malloc(bytes));
  if (!index) return nullptr;
  index->selectors = entry->selectors;
  index->commands = entry->commands;
  index->selectorCount = selectorCount;
  index->commandCount = commandCount;
  index->selectorItems = reinterpret_cast<Item *>(index + 1);
  index->commandItems = index->selectorItems + selectorCount;
  index->mask = buckets - 1;
  index->buckets = reinterpret_cast<ViInt32 *>(index->commandItems + commandCount);
  SplitItems(entry->selectors, index->selectorItems);
  SplitItems(entry->commands, index->commandItems);
  for (ViUInt32 b = 0; b < buckets; ++b) index->buckets[b] = -1;
  for (ViInt32 k = 0; k < selectorCount; ++k) {
    Item item = index->selectorItems[k];
    ViInt32 *bucket = Bucket(index, entry->selectors + item.start, static_cast<size_t>(item.length));
    if (*bucket < 0) *bucket = k;  // the first equal item wins
  }
  return index;
}

void VkCoreInt_FreeRepCapIndex(VkCoreRepCapIndex *index) { std::free(index); }

ViStatus FindRepCap(ViSession vi, const VkCoreRepCap *table, ViInt32 tableCount, const char *name,
                    const VkCoreRepCap **entry) {
  if (entry) *entry = nullptr;
  if (!table) {
    VkCoreSession *s = nullptr;
    ViStatus status = VkCore_GetSession(vi, &s);
    if (status != VI_SUCCESS) return status;
    table = s->repCaps;
    tableCount = s->repCapCount;
  }
  if (!name || !name[0])
    return VkCoreInt_RecordErrorF(vi, VK_ERROR_NULL_POINTER, 0, "%s", "FindRepCap: repCapNameId is NULL or empty");
  for (ViInt32 i = 0; table && i < tableCount; ++i) {
    if (table[i].name && std::strcmp(table[i].name, name) == 0) {
      if (entry) *entry = &table[i];
      return VI_SUCCESS;
    }
  }
  return VkCoreInt_RecordErrorF(vi, VK_ERROR_UNKNOWN_CHANNEL_NAME, 0, "FindRepCap: repCapNameId '%s' not found", name);
}

ViStatus GetRepCapCmdAtIndex(ViSession vi, const VkCoreRepCap *entry, ViInt32 index, ViInt32 bufferSize, ViChar *text) {
  return CopyItem(vi, entry, ListKind::kCommands, index, bufferSize, text);
}

ViStatus GetRepCapNameAtIndex(ViSession vi, const VkCoreRepCap *entry, ViInt32 index, ViInt32 bufferSize,
                              ViChar *text) {
  return CopyItem(vi, entry, ListKind::kSelectors, index, bufferSize, text);
}

ViStatus VkCore_GetRepCapCmd(ViSession vi, const char *name, const char *selector, ViInt32 bufferSize, ViChar *text) {
  const VkCoreRepCap *entry = nullptr;
  ViStatus status = FindRepCap(vi, nullptr, 0, name, &entry);
  if (status != VI_SUCCESS) return status;
  return GetRepCapCmdAtIndex(vi, entry, ChoosePosition(entry, selector), bufferSize, text);
}

ViStatus Vk_BuildAttrCommandString(ViSession vi, const VkCoreAttribute *attr, const char *selector,
                                   const char *command, char **newText) {
  if (!newText) return VK_ERROR_NULL_POINTER;
  *newText = nullptr;
  if (!command) command = attr && attr->command ? attr->command : "";
  size_t length = std::strlen(command);
  CommandBuffer buffer{nullptr, length + 1 > kMinCommandBuffer ? length + 1 : kMinCommandBuffer, length};
  buffer.text = static_cast<char *>(std::malloc(buffer.size));
  if (!buffer.text)
    return VkCoreInt_RecordErrorF(vi, VK_ERROR_ALLOCATION, 0, "%s", "Vk_BuildAttrCommandString command malloc");
  std::memcpy(buffer.text, command, length + 1);
  if (attr && attr->usercaps == 1) {
    VkCoreSession *s = nullptr;
    ViStatus status = VkCore_GetSession(vi, &s);
    if (status == VI_SUCCESS) status = Expand(vi, {s->repCaps, s->repCapCount}, &buffer, selector);
    if (status != VI_SUCCESS) {
      std::free(buffer.text);  // nothing handed out on failure
      return status;
    }
  }
  *newText = buffer.text;
  return VI_SUCCESS;
}

ViStatus VkCore_GetRepCapCount(ViSession vi, const char *name, ViInt32 *count) {
  const VkCoreRepCap *entry = nullptr;
  ViStatus status = FindRepCap(vi, nullptr, 0, name, &entry);
  if (status != VI_SUCCESS) return status;
  const VkCoreRepCapIndex *index = IndexOf(entry);
  ViInt32 n = index ? index->selectorCount : CountItems(entry->selectors ? entry->selectors : "");
  if (count) *count = n;
  return VI_SUCCESS;
}

ViStatus VkCore_GetAttributeRepCapIds(ViSession vi, ViUInt32 attributeID, ViInt32 bufferSize, ViChar *text) {
  VkCoreAttribute *attr = nullptr;
  ViStatus status = VkCore_FindAttribute(vi, attributeID, &attr);
  if (status != VI_SUCCESS) return status;
  if (!text) return VkCoreInt_RecordErrorF(vi, VK_ERROR_NULL_POINTER, 0, "%s", "");
  if (attr->usercaps == 0) return VkCoreInt_RecordErrorF(vi, VK_ERROR_ATTR_MUST_BE_CHANNEL_BASED, 0, "%s", "");
  PlaceholderNames(attr->command, bufferSize, text);
  return VI_SUCCESS;
}

ViStatus VkCore_CheckAttributeRepCap(ViSession vi, const VkCoreRepCap *entry, const VkCoreAttribute *attr) {
  if (!entry || !attr) return VK_ERROR_NULL_POINTER;
  if (attr->usercaps == 0)
    return VkCoreInt_RecordErrorF(vi, VK_ERROR_ATTR_MUST_BE_CHANNEL_BASED, 0, "%s",
                                  "Attribute has no repCaps allowed (property usercaps is FALSE)");
  char names[kNamesSize];
  PlaceholderNames(attr->command, kNamesSize, names);
  const char *name = entry->name ? entry->name : "";
  if (!names[0])
    return VkCoreInt_RecordErrorF(vi, VK_ERROR_EMPTY_CHANNEL_LIST, 0,
                                  "Attribute has empty RepCaps list, required repCapNameId: '%s'", name);
  if (std::strstr(names, name)) return VI_SUCCESS;  // a plain substring test, as the callers expect
  return VkCoreInt_RecordErrorF(vi, VK_ERROR_CHANNEL_NAME_NOT_ALLOWED, 0,
                                "Required repCapNameId '%s' is not in the attribute's list of repCapIDs '%s'", name,
                                names);
}

ViStatus VkCore_GetAttributeRepCapIdNames(ViSession vi, ViUInt32 attributeID, const char *repeatedCapabilityId,
                                          ViInt32 bufferSize, ViChar *text) {
  VkCoreAttribute *attr = nullptr;
  const VkCoreRepCap *entry = nullptr;
  ViStatus status = AttributeAndEntry(vi, attributeID, repeatedCapabilityId, &attr, &entry);
  if (status != VI_SUCCESS) return status;
  VkCore_CopyString(text, bufferSize, entry->selectors);  // cut without a report
  return VI_SUCCESS;
}

ViStatus VkCore_GetAttributeRepCapName(ViSession vi, ViUInt32 attributeID, const char *repcapNameID, ViInt32 index,
                                       ViInt32 bufferSize, ViChar *repcapname) {
  VkCoreAttribute *attr = nullptr;
  const VkCoreRepCap *entry = nullptr;
  ViStatus status = AttributeAndEntry(vi, attributeID, repcapNameID, &attr, &entry);
  if (status != VI_SUCCESS) return status;
  return GetRepCapNameAtIndex(vi, entry, index, bufferSize, repcapname);
}
