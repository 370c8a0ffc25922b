/*
 * Keeps up to three child nodes as pictures and shows the one that fits the item's state. The
 * setters go through replace(), which handles ownership and parenting, and each state change ends
 * in showImages(), which sets the visibility of all the pictures.
 */
#include "engine/scene/MenuItemImage.h"

#include "engine/base/Log.h"
#include "engine/scene/Sprite.h"

namespace engine {

MenuItemImage* MenuItemImage::create(const std::string& normalImage, const std::string& selectedImage,
                                     Callback callback) {
    return create(normalImage, selectedImage, "", std::move(callback));
}

MenuItemImage* MenuItemImage::create(const std::string& normalImage, const std::string& selectedImage,
                                     const std::string& disabledImage, Callback callback) {
    MenuItemImage* item = makeAutoreleased<MenuItemImage>();
    item->setCallback(std::move(callback));
    if (!normalImage.empty()) item->setNormalImage(Sprite::create(normalImage));
    if (!selectedImage.empty()) item->setSelectedImage(Sprite::create(selectedImage));
    if (!disabledImage.empty()) item->setDisabledImage(Sprite::create(disabledImage));
    return item;
}

void MenuItemImage::setNormalImage(Node* image) {
    replace(normal_, image);
    // Measured from the slot, not from the argument, because replace() may have refused the new
    // picture. Without a normal picture the item's size becomes zero.
    setContentSize(normal_ ? normal_->getContentSize() : Size());
}

void MenuItemImage::setSelectedImage(Node* image) { replace(selected_, image); }

void MenuItemImage::setDisabledImage(Node* image) { replace(disabled_, image); }

void MenuItemImage::replace(RefPtr<Node>& slot, Node* image) {
    if (slot.get() == image) return;
    // A picture that is already a child of this item is accepted, which lets one node fill several
    // slots.
    if (image && image->getParent() && image->getParent() != this) {
        log("menu item picture not used: it already has a parent");
        return;
    }
    // Holds the old picture until removeChild() has finished with it, since the slot may have
    // owned the last other reference.
    RefPtr<Node> old = slot;
    slot = image;
    // One picture may serve several states; it leaves only when none uses it.
    if (old && old != normal_ && old != selected_ && old != disabled_) removeChild(old.get());
    if (image && !image->getParent()) {
        image->setAnchorPoint({0, 0});
        image->setPosition(0, 0);
        addChild(image);
    }
    showImages();
}

Node* MenuItemImage::getShownImage() const {
    // A disabled item without a disabled picture falls through to the normal one, even while it is
    // selected.
    if (!isEnabled() && disabled_) return disabled_.get();
    if (isEnabled() && isSelected() && selected_) return selected_.get();
    return normal_.get();
}

void MenuItemImage::showImages() {
    Node* shown = getShownImage();
    // Comparing pointers suits shared pictures: a node in both the normal and selected slots gets
    // the same answer twice.
    for (Node* image : {normal_.get(), selected_.get(), disabled_.get()})
        if (image) image->setVisible(image == shown);
}

void MenuItemImage::selected() {
    // The base call goes first because getShownImage() reads the flag it changes.
    MenuItem::selected();
    showImages();
}

void MenuItemImage::unselected() {
    MenuItem::unselected();
    showImages();
}

void MenuItemImage::setEnabled(bool on) {
    MenuItem::setEnabled(on);
    showImages();
}

} // namespace engine
