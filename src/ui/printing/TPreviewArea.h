#pragma once

#include <QAbstractScrollArea>

class TPrintLayout;

// The page area of the print preview: one page of a laid-out document on a grey desk, at a
// custom zoom, fitted to the width or fitted whole. The wheel turns the pages instead of
// scrolling (WheelPage); the scroll bars move over a page larger than the area.
class TPreviewArea : public QAbstractScrollArea {
    Q_OBJECT
  public:
    enum class ZoomMode { Custom, PageWidth, FullPage };

    explicit TPreviewArea(QWidget* parent = nullptr);

    // The layout shown (not owned; null: an empty desk). Shows its first page.
    void SetLayout(const TPrintLayout* layout);
    // Page from 0, limited to the layout's pages.
    void SetPage(int page);
    int Page() const { return page_; }

    void SetCustomZoom(int percent);
    void SetZoomMode(ZoomMode mode);
    ZoomMode Mode() const { return mode_; }
    // The percentage of a custom zoom; for the fitting modes the one they come to now.
    int ZoomPercent() const;

  Q_SIGNALS:
    // The wheel turned one notch: +1 towards the end, -1 towards the start.
    void WheelPage(int step);
    void ZoomChanged();

  protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;

  private:
    // Device pixels of the viewport per layout unit.
    double Scale() const;
    QSize PageSize() const;
    void UpdateScrollBars();

    const TPrintLayout* layout_ = nullptr;
    int page_ = 0;
    ZoomMode mode_ = ZoomMode::FullPage;
    int percent_ = 100;
    int wheelRest_ = 0;
};
