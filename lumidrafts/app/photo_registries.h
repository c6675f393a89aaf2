// The editor and print tabs as other pages reach them: process-wide interfaces that each tab
// registers for itself, null until it does.
#pragma once

#include <string>
#include <vector>

class BitmapEx;

class BitmapExEditorInterface {
public:
    // Selects the editor tab and loads the image (which it takes over) under the name.
    virtual bool OpenImage(BitmapEx& image, const std::string& name) = 0;
    // Selects the editor tab and loads the file, after asking whether to keep unsaved changes.
    virtual bool OpenFile(const std::string& path) = 0;
    virtual bool HasPhoto() = 0;
    virtual bool CopyPhoto(BitmapEx& out) = 0;

protected:
    ~BitmapExEditorInterface() = default;
};

class BitmapExPrintInterface {
public:
    // The print tab selects itself and adds the image under the name.
    virtual void AddImage(BitmapEx& image, const std::string& name) = 0;
    // Adds the files and brings the print tab to the front.
    virtual void AddFiles(const std::vector<std::string>& paths) = 0;

protected:
    ~BitmapExPrintInterface() = default;
};

// Each tab registers itself when made and null when its window goes; callers test for null and
// then do nothing. UI thread only.
void SetBitmapExEditor(BitmapExEditorInterface* editor);
BitmapExEditorInterface* GetBitmapExEditor();
void SetBitmapExPrinter(BitmapExPrintInterface* printer);
BitmapExPrintInterface* GetBitmapExPrinter();
