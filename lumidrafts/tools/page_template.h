// Page templates: the ".pgt" layouts of the page tab (page size, background colour, photo cells,
// text boxes and colour fills), their parser, and the process-wide list loaded once at start.
#pragma once

#include "lumidrafts/common/clean_up.h"
#include "lumidrafts/effects/bitmap_ex.h"
#include "lumidrafts/platform/imaging/gdiplus.h"
#include "lumidrafts/platform/win_types.h"

#include <array>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

// The folder of the templates and their decoration images: $LUMIDRAFTS_PAGE_DIR when set and not
// empty (tests, demos), else "page" in the program's folder.
constexpr const char* kPageFolderEnv = "LUMIDRAFTS_PAGE_DIR";
std::string GetPageFolder();
std::u16string GetPageFolderW();

// One element of a template, in template units (origin top-left, y downward).
class CPageEntity {
public:
    enum Type : int { kPhoto = 0, kText = 1, kFill = 2 };

    CPageEntity(int x, int y, int width, int height) : m_x(x), m_y(y), m_width(width), m_height(height) {}
    virtual ~CPageEntity() = default;
    CPageEntity(const CPageEntity&) = delete;
    CPageEntity& operator=(const CPageEntity&) = delete;

    virtual int GetType() const = 0;
    // (px, py) in page pixels; strict on every side.
    virtual bool HitTest(int px, int py, int originX, int originY, double yRatio, double scale) const;
    virtual Gdiplus::Rect GetPixelRect(int originX, int originY, double yRatio, double scale) const;
    virtual double GetWidth(double yRatio, double scale) const;
    virtual double GetHeight(double yRatio, double scale) const;

    int GetX() const { return m_x; }
    int GetY() const { return m_y; }
    int GetUnitWidth() const { return m_width; }
    int GetUnitHeight() const { return m_height; }

protected:
    int m_x, m_y, m_width, m_height;
};

// A photo cell; a three-point cell is a parallelogram whose bounding box is the element rectangle.
class CPagePhoto : public CPageEntity {
public:
    CPagePhoto(int x, int y, int width, int height) : CPageEntity(x, y, width, height) {}

    int GetType() const override { return kPhoto; }
    bool HitTest(int px, int py, int originX, int originY, double yRatio, double scale) const override;
    double GetWidth(double yRatio, double scale) const override;
    double GetHeight(double yRatio, double scale) const override;

    // Makes the cell a parallelogram: corner 1 upper-left, 2 upper-right, 3 lower-left.
    void SetThreePoint(int x1, int y1, int x2, int y2, int x3, int y3);
    bool IsThreePoint() const { return m_threePoint; }
    // The three corners in page pixels; false for a cell that is not three-point.
    bool GetCorners(int originX, int originY, double yRatio, double scale, Gdiplus::PointF corners[3]) const;
    // Corner 1, corner 2, corner 2 + corner 3 - corner 1, corner 3.
    static std::array<Gdiplus::PointF, 4> MakeParallelogram(const Gdiplus::PointF corners[3]);

    bool m_fill = false;
    std::string m_imageName;  // a decoration cell's image in the page folder
    bool m_hasColour = false;
    COLORREF m_colour = 0;
    std::string GetImageName() const { return m_imageName; }
    bool IsDecoration() const { return !m_imageName.empty(); }

private:
    bool m_threePoint = false;
    int m_x1 = 0, m_y1 = 0, m_x2 = 0, m_y2 = 0, m_x3 = 0, m_y3 = 0;
};

// A text box: it marks an area of the layout; no text is drawn.
class CPageText : public CPageEntity {
public:
    CPageText(int x, int y, int width, int height) : CPageEntity(x, y, width, height) {}
    int GetType() const override { return kText; }
    bool m_hasColour = false;
    COLORREF m_colour = 0;
};

class CPageFill : public CPageEntity {
public:
    CPageFill(int x, int y, int width, int height) : CPageEntity(x, y, width, height) {}
    int GetType() const override { return kFill; }
    bool m_hasColour = false;
    COLORREF m_colour = 0;
};

class CPageTemplate {
public:
    enum PageType : int { kBlank = 0, kImage = 1 };

    CPageTemplate() = default;
    virtual ~CPageTemplate();
    CPageTemplate(const CPageTemplate&) = delete;
    CPageTemplate& operator=(const CPageTemplate&) = delete;

    // Renders the template as a page without photos (thumbnail mode) fitted into w x h over white.
    void MakeThumbnail(int width, int height);

    std::string GetName() const { return m_name; }
    const std::string& GetTitle() const { return m_title; }
    bool IsLoaded() const { return m_loaded; }
    int GetPageType() const { return m_pageType; }
    int GetPageWidth() const { return m_pageWidth; }
    int GetPageHeight() const { return m_pageHeight; }
    COLORREF GetBackgroundColour() const { return m_backgroundColour; }
    int GetElementCount() const { return int(m_elements.size()); }
    // Null when out of range.
    CPageEntity* GetElement(int index) const;
    const BitmapEx& GetThumbnail() const { return m_thumbnail; }
    // (x, y, round(W*s) + m, round(H*s*r) + m).
    Gdiplus::Rect GetPageRect(int x, int y, double yRatio, double scale, int margin) const;

private:
    friend bool ParsePageTemplate(CPageTemplate& page, const std::string& name);
    // Empty when the pair was taken; else the message of a rejected element, or "=" for a value
    // its key does not take.
    std::string ProcessPair(const std::string& key, const std::string& value);
    std::string ParseEntity(const std::string& value);

    bool m_loaded = false;
    std::string m_name;
    BitmapEx m_thumbnail;
    std::string m_version, m_title;
    int m_pageType = kBlank;
    int m_pageWidth = 0, m_pageHeight = 0;
    COLORREF m_backgroundColour = 0xFFFFFF;
    std::vector<CPageEntity*> m_elements;
    bool m_hasPageType = false, m_hasPageSize = false, m_hasBackgroundColour = false;
};

// Reads the file name of the page folder into the template; true when the whole file was taken.
// A rejected file leaves one trace line naming the file and the reason.
bool ParsePageTemplate(CPageTemplate& page, const std::string& name);

// The templates of the page folder sorted by title; loaded once, on a thread of its own at start.
class CPageTemplateList : public CCleanUp {
public:
    static constexpr int kCleanUpPriority = 3;
    static constexpr int kThumbSize = 42;

    // Creates the list and starts its loading thread; true when the list already existed.
    static bool StartLoading();
    // The list once loaded (a running loader is waited for). Without a list: null, or with
    // create, a list made and loaded on the calling thread.
    static CPageTemplateList* GetInstance(bool create);

    // Fills an empty list; a list that holds templates is left alone.
    void Load(int thumbWidth, int thumbHeight);
    int GetCount() const { return int(m_templates.size()); }
    CPageTemplate* GetAt(int index) const { return m_templates[size_t(index)]; }
    // The first template of exactly that name (case-sensitive), or -1.
    int FindByName(const std::string& name) const;

    void CleanUp() override;

private:
    CPageTemplateList();
    ~CPageTemplateList() override;
    void WaitForLoader();

    std::vector<CPageTemplate*> m_templates;
    std::thread m_loader;
    bool m_loading = false;
    std::mutex m_mutex;
    std::condition_variable m_done;
    bool m_loaded = false;
};
