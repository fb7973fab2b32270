/*
 * Translates between blend mode numbers and four-character PSD keys through one constant table.
 * Writing indexes the table by mode, while reading searches it by key and returns the mode stored
 * beside the match.
 */
#include "document/PsdBlendKeys.h"

#include "document/PsdBytes.h"

namespace {

// The mode being written is the entry's position; openedAs differs from it where a key is shared.
// Mode 7 writes 'mul ', which opens as 25.
struct SPsdBlendKey {
  uint32_t key;
  int openedAs;
};

// By blend mode 0 to 27.
constexpr SPsdBlendKey kPsdBlendKeyTable[] = {
    {PsdKey('n', 'o', 'r', 'm'), 0},  {PsdKey('d', 'a', 'r', 'k'), 1},
    {PsdKey('l', 'i', 't', 'e'), 2},  {PsdKey('h', 'u', 'e', ' '), 3},
    {PsdKey('s', 'a', 't', ' '), 4},  {PsdKey('c', 'o', 'l', 'r'), 5},
    {PsdKey('l', 'u', 'm', ' '), 6},  {PsdKey('m', 'u', 'l', ' '), 25},
    {PsdKey('s', 'c', 'r', 'n'), 23}, {PsdKey('d', 'i', 's', 's'), 9},
    {PsdKey('o', 'v', 'e', 'r'), 10}, {PsdKey('h', 'L', 'i', 't'), 11},
    {PsdKey('s', 'L', 'i', 't'), 12}, {PsdKey('d', 'i', 'f', 'f'), 13},
    {PsdKey('s', 'm', 'u', 'd'), 14}, {PsdKey('d', 'i', 'v', ' '), 15},
    {PsdKey('i', 'd', 'i', 'v'), 16}, {PsdKey('l', 'b', 'r', 'n'), 24},
    {PsdKey('l', 'd', 'd', 'g'), 18}, {PsdKey('v', 'L', 'i', 't'), 19},
    {PsdKey('l', 'L', 'i', 't'), 20}, {PsdKey('p', 'L', 'i', 't'), 21},
    {PsdKey('h', 'M', 'i', 'x'), 22}, {PsdKey('s', 'c', 'r', 'n'), 23},
    {PsdKey('l', 'b', 'r', 'n'), 24}, {PsdKey('m', 'u', 'l', ' '), 25},
    {PsdKey('p', 'a', 's', 's'), 26}, {PsdKey('n', 'o', 'r', 'm'), 0},
};
constexpr int kModes = sizeof kPsdBlendKeyTable / sizeof kPsdBlendKeyTable[0];

}  // namespace

// A mode outside the table is written as normal.
uint32_t PsdBlendKeyForMode(int mode) {
  return mode >= 0 && mode < kModes ? kPsdBlendKeyTable[mode].key : kPsdBlendKeyTable[0].key;
}

// Entries sharing a key agree on openedAs, so the first match is as good as a later one; keep that
// when adding entries.
int PsdBlendModeForKey(uint32_t key) {
  for (const SPsdBlendKey& entry : kPsdBlendKeyTable)
    if (entry.key == key) return entry.openedAs;
  return 0;
}
