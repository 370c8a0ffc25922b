#pragma once
// A menu item shown by pictures: the normal one, the selected one while a
// finger is held on it, the disabled one while it is disabled (each falls back
// to the normal picture when missing). The pictures are child nodes at the
// item's corner; the item takes the normal picture's size.
#include "engine/scene/MenuItem.h"

#include <string>

namespace engine {

class MenuItemImage : public MenuItem {
public:
    // Pictures are content names; empty names are left out.
    static MenuItemImage* create(const std::string& normalImage, const std::string& selectedImage, Callback callback);
    static MenuItemImage* create(const std::string& normalImage, const std::string& selectedImage,
                                 const std::string& disabledImage, Callback callback);

    // Replace a picture (null removes it).
    void setNormalImage(Node* image);
    void setSelectedImage(Node* image);
    void setDisabledImage(Node* image);
    Node* getNormalImage() const { return normal_.get(); }
    Node* getSelectedImage() const { return selected_.get(); }
    Node* getDisabledImage() const { return disabled_.get(); }
    // The picture shown now (null when there is none).
    Node* getShownImage() const;

    void selected() override;
    void unselected() override;
    void setEnabled(bool on) override;

protected:
    friend struct RefFactory;
    MenuItemImage() = default;

private:
    void replace(RefPtr<Node>& slot, Node* image);
    void showImages();

    RefPtr<Node> normal_, selected_, disabled_;
};

} // namespace engine
