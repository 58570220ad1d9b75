/*
 * Builds one panel row of channel alarm frames and returns its two value displays. The left
 * display's column depends on whether the core runs in a mono configuration.
 */
#include "product/alarms/ChannelAlarmRow.h"

#include "product/alarms/KVLAlarmSeverityButton.h"
#include "product/alarms/KVLAlarmTHDispFrame.h"
#include "product/alarms/KVLAlarmedValueDispFrame.h"
#include "product/core/Kavrel.h"

ChannelAlarmDisplays AddChannelAlarmRow(Kavrel* core, Frame* panel, const ChannelAlarmRow& row) {
    const bool stereo = !core->IsMonoConfiguration();
    const ChannelAlarmColumns& x = row.columns;
    auto* left = new KVLAlarmedValueDispFrame(core, panel, stereo ? x.leftX : x.monoLeftX, row.y, row.left, {row.right},
                                              row.convertor);
    // The right display is built even with one channel. It stays in its stereo column, hidden and
    // disabled, so the returned pair always holds two displays.
    auto* right = new KVLAlarmedValueDispFrame(core, panel, x.rightX, row.y, row.right, {row.left}, row.convertor);
    right->SetVisible(stereo, true);
    right->SetEnabled(stereo);
    // The threshold field and the severity button are not returned. As children of the panel, they
    // need no pointer kept here.
    new KVLAlarmTHDispFrame(core, panel, x.thresholdX, row.y, {row.left, row.right}, row.decimals, row.step);
    new KVLAlarmSeverityButton(core, panel, x.severityX, row.severityY, {row.left, row.right, row.group}, row.subAlarm,
                               KVLAlarmSeverityButton::kSingleAlarm);
    return ChannelAlarmDisplays{left, right};
}
