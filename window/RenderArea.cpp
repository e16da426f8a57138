#include "window/RenderArea.h"

#include <Inventor/Qt/SoQtRenderArea.h>
#include <QLayout>
#include <QPointer>
#include <QTimer>
#include <QVBoxLayout>
#include <QWidget>

namespace {

/// Delay before the first frame is drawn again. Under Xvfb with Mesa the
/// first frame drawn into a new window never appeared (the window stayed
/// black until the scene changed); a repeat asked for at once was lost as
/// well, one 5 ms later appeared every time. The margin is for loaded machines.
constexpr int firstFrameRepeatMs = 50;

/// The toolkit's render area, drawing its first frame twice.
class SceneRenderArea : public SoQtRenderArea {
public:
    using SoQtRenderArea::SoQtRenderArea;

protected:
    void redraw() override
    {
        SoQtRenderArea::redraw();
        if (!firstFrameRepeated) {
            firstFrameRepeated = true;
            QTimer::singleShot(firstFrameRepeatMs, getGLWidget(), [this] { scheduleRedraw(); });
        }
    }

private:
    bool firstFrameRepeated = false;
};

} // namespace

RenderArea::RenderArea(QWidget* parent, const char* name, bool embed, bool mouseInput,
                       bool keyboardInput)
    : area(new SceneRenderArea(parent, name, embed, mouseInput, keyboardInput))
{
    // The toolkit sizes an embedded area to its parent only when the parent
    // is resized later: an area made in a window already shown stayed at
    // 100 x 30. A layout keeps it filling the parent.
    if (embed && parent != nullptr) {
        QLayout* layout = parent->layout();
        if (layout == nullptr) {
            layout = new QVBoxLayout(parent);
            layout->setContentsMargins(0, 0, 0, 0);
        }
        layout->addWidget(area->getBaseWidget());
    }
}

RenderArea::~RenderArea()
{
    // The toolkit's render area leaves its widgets in the parent window when
    // it is deleted, and their key handler then calls into the freed area: a
    // key press crashed the program. The widgets go with it.
    QPointer<QWidget> widgets = area->getBaseWidget();
    delete area;
    delete widgets.data();
}

void RenderArea::setSceneGraph(SoNode* root)
{
    area->setSceneGraph(root);
}

void RenderArea::setTitle(const char* title)
{
    area->setTitle(title);
}

void RenderArea::show()
{
    area->show();
}

QWidget* RenderArea::getWidget() const
{
    return area->getGLWidget();
}
