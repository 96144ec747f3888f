#pragma once

#include "Platform/Foundation/Geometry.h"
#include "Platform/Foundation/Value.h"
#include "Platform/Graphics/Image.h"

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace plat::ui {

class View;

// What a drop does to the dragged data (bits; a source offers a mask of them).
enum DragOperation : unsigned {
    DragOperationNone = 0,
    DragOperationCopy = 1,
    DragOperationLink = 2,
    DragOperationGeneric = 4,
    DragOperationPrivate = 8,
    DragOperationMove = 16,
    DragOperationDelete = 32,
    DragOperationEvery = ~0u,
};

// Where a drag may end, for the source's operation masks.
enum class DraggingContext { OutsideApplication, WithinApplication };

// Typed data handed from a drag source to a drop target. Writing needs a
// `clearContents` first, as on the platform: the types of one write belong together.
class Pasteboard {
public:
    void clearContents() { data_.clear(); }
    void setData(Value::Data data, const std::string& type) { data_[type] = std::move(data); }
    std::optional<Value::Data> dataForType(const std::string& type) const
    {
        auto found = data_.find(type);
        return found == data_.end() ? std::nullopt : std::optional<Value::Data>(found->second);
    }
    std::vector<std::string> types() const
    {
        std::vector<std::string> result;
        for (const auto& [type, data] : data_)
            result.push_back(type);
        return result;
    }

private:
    std::map<std::string, Value::Data> data_;
};

// One drag from mouse down to drop: the pasteboard, the picture under the
// pointer and what the source allows. The pointer is where the drag is now.
class DraggingSession {
public:
    DraggingSession(std::shared_ptr<View> source, Point startLocation)
        : source_(std::move(source)), location_(startLocation)
    {
    }

    // The view the drag started from (the platform's dragging source).
    std::shared_ptr<View> draggingSource() const { return source_; }
    Pasteboard& draggingPasteboard() { return pasteboard_; }
    const Pasteboard& draggingPasteboard() const { return pasteboard_; }
    std::shared_ptr<const gfx::Image> draggedImage() const { return image_; }
    // The image's centre is this far from the pointer.
    Point imageOffset() const { return imageOffset_; }
    void setDraggedImage(std::shared_ptr<const gfx::Image> image, Point offset)
    {
        image_ = std::move(image);
        imageOffset_ = offset;
    }
    unsigned sourceOperationMask(DraggingContext context) const
    {
        return context == DraggingContext::WithinApplication ? localMask_ : outsideMask_;
    }
    void setSourceOperationMask(unsigned mask, DraggingContext context)
    {
        (context == DraggingContext::WithinApplication ? localMask_ : outsideMask_) = mask;
    }
    // The pointer in screen coordinates.
    Point draggingLocation() const { return location_; }
    void setDraggingLocation(Point location) { location_ = location; }

private:
    std::shared_ptr<View> source_;
    Pasteboard pasteboard_;
    std::shared_ptr<const gfx::Image> image_;
    Point imageOffset_;
    unsigned localMask_ = DragOperationEvery;
    unsigned outsideMask_ = DragOperationEvery;
    Point location_;
};

// What a drop target is told about the drag passing over it.
using DraggingInfo = DraggingSession;

} // namespace plat::ui
