/*
 * Gives the layer pane's sources one shared set of numbers: message and command codes, string ids,
 * and the slots of the values stored on widgets. The row builder writes the index and kind slots;
 * the drag code reads the index back to learn which layer was pressed, then runs the move command
 * with it. Writer and reader agree only through these constants, so a slot must not be given a
 * second meaning on the same widget.
 */
#pragma once
#include <cstdint>

// What the layer pane hears and runs besides the layer stack's own codes
// (paint/layers/LayerMessages.h).
namespace layer_pane {
// Notifications.
inline constexpr uint32_t kPaintingResized = 0xFF000002u;
inline constexpr uint32_t kLayerPainted = 0xFF000011u;
inline constexpr uint32_t kCurrentLayerPainted = 0xFF000036u;
inline constexpr uint32_t kRevealLayerNotice = 0xFF00100Du;
inline constexpr uint32_t kLayerFiltered = 0xFF00106Fu;
inline constexpr uint32_t kPreviewsChanged = 0xFF001052u;
// Queries of the backbone.
inline constexpr uint32_t kPaintingInfo = 0xFF000005u;
inline constexpr uint32_t kSelectTool = 0xFF000032u;
inline constexpr uint32_t kCurrentTool = 0xFF000034u;
// Said before a command runs, as the command dispatcher does.
inline constexpr uint32_t kCommandComing = 0xFF00111Fu;

// Commands of the command table.
inline constexpr uint32_t kSelectSpecificLayer = 0xB2DFA14Cu;
inline constexpr uint32_t kSetSpecificLayerOpacity = 0xB2DFA14Du;
inline constexpr uint32_t kSetSpecificLayerName = 0xB2DFA14Eu;
inline constexpr uint32_t kToggleSpecificLayerVisible = 0xB2DFA14Fu;
inline constexpr uint32_t kToggleSpecificLayerLocked = 0xB2DFA150u;
inline constexpr uint32_t kToggleSpecificGroupOpen = 0xB2DFA140u;
inline constexpr uint32_t kDeleteSpecificLayer = 0xB2DFA142u;
inline constexpr uint32_t kMergeSpecificGroup = 0xB2DFA148u;
inline constexpr uint32_t kDuplicateLayerWithLayerOp = 0xB2DFA14Au;
inline constexpr uint32_t kTransformSpecificLayer = 0xB2DFA13Eu;
inline constexpr uint32_t kRasteriseSpecificLayer = 0xB2DFA151u;
// Takes a two-number record: first is the layer's present index, second the index it should get.
inline constexpr uint32_t kMoveSpecificLayer = 0xB2DFA154u;
inline constexpr uint32_t kAddNewLayer = 0xB2DFA051u;
inline constexpr uint32_t kSetLayerOpacity = 0xB2DFA061u;
inline constexpr uint32_t kSetLayerName = 0xB2DFA062u;
inline constexpr uint32_t kToggleLayerVisibility = 0xB2DFA065u;
inline constexpr uint32_t kTextToolCommand = 0xB2DFA074u;

// Menu entries (interface string ids).
inline constexpr int kGroupVisibleItem = static_cast<int>(3000000299u);
// These ids exceed the largest int, 2147483647, so the cast wraps them to negative numbers:
// 3000000300 becomes -1294966996. Compare them for equality or within a range, never by sign.
inline constexpr int kGroupOpenItem = static_cast<int>(3000000300u);
inline constexpr int kGroupRenameItem = static_cast<int>(3000000301u);
inline constexpr int kGroupOpacityItem = static_cast<int>(3000000302u);
inline constexpr int kGroupAddLayerItem = static_cast<int>(3000000303u);
inline constexpr int kGroupDeleteItem = static_cast<int>(3000000304u);
inline constexpr int kGroupDuplicateItem = static_cast<int>(3000000305u);
inline constexpr int kGroupMergeItem = static_cast<int>(3000000306u);
inline constexpr int kGroupTransformItem = static_cast<int>(3000000307u);
inline constexpr int kLayerTransformItem = static_cast<int>(3000000308u);
inline constexpr int kLayerRasteriseItem = static_cast<int>(3000000309u);
inline constexpr int kTextEditItem = static_cast<int>(3000000310u);
inline constexpr int kTextRasteriseItem = static_cast<int>(3000000311u);
inline constexpr int kStickerEditItem = static_cast<int>(3000000025u);
inline constexpr int kFirstStickerItem = static_cast<int>(3000000549u);
// The wrap keeps neighbouring ids in order, so first to last still spans three values.
inline constexpr int kLastStickerItem = static_cast<int>(3000000551u);

// Labels and tips.
inline constexpr int kAddLabel = static_cast<int>(3000000024u);
inline constexpr int kMenuLabel = 130050;
// Shared by a group's header row and its end row.
inline constexpr int kGroupTip = static_cast<int>(3000000295u);
// Used as the start of a text; the percentage is appended to it.
inline constexpr int kOpacityTip = static_cast<int>(3000000296u);
inline constexpr int kVisibilityTip = static_cast<int>(3000000297u);
// Set only on rows whose fourth cell is a lock; text and sticker rows show their kind there.
inline constexpr int kLockTip = static_cast<int>(3000000298u);
inline constexpr int kAddInGroupFailed = static_cast<int>(3000000247u);

// Blend modes as the stack names them.
inline constexpr int kNormalBlendString = static_cast<int>(3000000169u);
// Each of these three has its own badge picture. The ids serve both as the value compared and as
// the text shown.
inline constexpr int kDarkeningBlendString = static_cast<int>(3000000192u);
inline constexpr int kLighteningBlendString = static_cast<int>(3000000193u);
inline constexpr int kOverlayingBlendString = static_cast<int>(3000000194u);

// Widget user values.
inline constexpr unsigned kAlwaysShownValue = 0;
// On a row this follows the group's open or closed state; the fourth cell's button carries a copy.
inline constexpr unsigned kKindValue = 1;
// The layer's place in the stack, 0 at the bottom. Set on the row and again on its thumbnail,
// because the press handler sees only the thumbnail.
inline constexpr unsigned kIndexValue = 2;
}  // namespace layer_pane
