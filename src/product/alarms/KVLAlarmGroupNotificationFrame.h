#pragma once
// A lamp for a group alarm: shows the cell of its severity look (base +
// L x step in its picture) and resets the group when pressed, every member
// or, with Shift held, only the triggered members.
//
// Threads: GUI thread only.
// Ownership: a frame of the tree; the picture is not owned (the creator holds
// it through a PixMapRef).

#include <string>

#include "framework/core/MessageSubscriber.h"
#include "framework/gui/PixMapDrawFrame.h"
#include "product/KVLAlarmManager.h"

class Kavrel;

class KVLAlarmGroupNotificationFrame : public PixMapDrawFrame,
                                       public MessageSubscriber<KVLAlarmGroupNotificationFrame> {
public:
    KVLAlarmGroupNotificationFrame(Kavrel* core, Frame* parent, int x, int y, int width, int height, int baseX,
                                   int baseY, OGWorld* pixmap, int stepX, int stepY, std::string groupName);
    ~KVLAlarmGroupNotificationFrame() override;

    void HandleMouse(int code, Point local) override;

    const std::string& GetGroupName() const { return mGroupName; }
    KVLAlarmManager* GetAlarmManager() const { return mAlarmManager; }

protected:
    Point GetLookBase() const { return mLookBase; }
    Point GetLookStep() const { return mLookStep; }
    // The source cell of look L, redrawn now.
    void ApplySeverityLook(int32_t look);

private:
    void OnAlarmMessage(int32_t code);
    void OnValueMessage(int32_t) {}

    Point mLookBase;
    Point mLookStep;
    KVLAlarmManager* mAlarmManager;
    std::string mGroupName;
};
