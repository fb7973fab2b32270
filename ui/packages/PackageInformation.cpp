/*
 * Fills the blocks and stacks them with a running y: a block that is found moves to y and hands on
 * its own bottom edge. A missing block or a hidden description takes no space.
 */
#include "ui/packages/PackageInformation.h"

#include "framework/widgets/Widget.h"
#include "ui/packages/PackageText.h"

namespace {

constexpr int kInformationId = 129015;
constexpr int kNameId = 129016;
constexpr int kAuthorId = 129017;
constexpr int kDescriptionBoxId = 129020;
constexpr int kDescriptionId = 129021;
constexpr int kUntitledString = static_cast<int>(0xB2D06012u);
constexpr int kAuthorString = static_cast<int>(0xB2D06035u);
constexpr int kTextMargin = 7;

}  // namespace

int LayOutPackageInformation(CWidget* root, const tCString& name, const tCString& author,
                             const tCString& description, int y) {
  if (!root) return y;
  if (CWidget* information = root->FindChildById(kInformationId)) {
    information->SetY(static_cast<float>(y), 0);
    y = information->GetFrame().bottom;
    SetPackageText(information->FindChildById(kNameId),
                   name.IsEmpty() ? PackageText(kUntitledString) : name);
    // The leading part 0 is shown before the unknown author's text as well.
    SetPackageText(information->FindChildById(kAuthorId),
                   PackageText(kAuthorString, 0) +
                       (author.IsEmpty() ? PackageText(kAuthorString, 1) : author));
  }
  if (CWidget* box = root->FindChildById(kDescriptionBoxId)) {
    CWidget* text = box->FindChildById(kDescriptionId);
    // A box without its text widget is hidden too, and y stays below the information block.
    if (description.IsEmpty() || !text) {
      box->SetVisible(0, 0);
      return y;
    }
    box->SetVisible(1, 0);
    // The height must be set before the bottom is read. Text that needs 40 gives a box of 47.
    box->SetHeight(static_cast<float>(FitPackageText(text, description) + kTextMargin), 0);
    box->SetY(static_cast<float>(y), 0);
    y = box->GetFrame().bottom;
  }
  return y;
}
