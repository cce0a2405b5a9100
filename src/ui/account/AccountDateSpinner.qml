// SPDX-License-Identifier: GPL-3.0-or-later
import QtQuick
import QtQuick.Controls
import Kivora.Common
import Kivora.Discounts
import Kivora.Account

// The date spinner of the settings screen: day, month and year wheels over its model.
Row {
    id: spinner

    required property DateSpinnerModel date
    required property DisplayScale sizes
    required property ControlNames names

    spacing: sizes.margin
    height: sizes.body * 6

    component Wheel: Tumbler {
        id: wheel
        property int first: 1
        // Ids outside a delegate are in its scope; Qt 6.4's linter does not look there.
        // qmllint disable unqualified
        width: spinner.sizes.body * 4
        height: spinner.height
        visibleItemCount: 3
        Accessible.role: Accessible.SpinBox
        delegate: Component {
            Text {
                required property int index
                text: String(wheel.first + index).padStart(2, "0")
                horizontalAlignment: Text.AlignHCenter
                verticalAlignment: Text.AlignVCenter
                color: Theme.text
                opacity: 1.0 - Math.abs(Tumbler.displacement) / (wheel.visibleItemCount / 2)
                font.pixelSize: spinner.sizes.title
        // qmllint enable unqualified
            }
        }
    }

    Wheel {
        objectName: "dobDay"
        Accessible.name: spinner.names.day
        model: spinner.date.daysInMonth
        currentIndex: spinner.date.dayIndex
        // Only the member's turns write back, not a reset of the wheel.
        onMovingChanged: if (!moving) spinner.date.dayIndex = currentIndex
    }
    Wheel {
        objectName: "dobMonth"
        Accessible.name: spinner.names.month
        model: 12
        currentIndex: spinner.date.monthIndex
        // Only the member's turns write back, not a reset of the wheel.
        onMovingChanged: if (!moving) spinner.date.monthIndex = currentIndex
    }
    Wheel {
        objectName: "dobYear"
        Accessible.name: spinner.names.year
        width: spinner.sizes.body * 5
        first: spinner.date.minimumYear
        model: spinner.date.yearCount
        currentIndex: spinner.date.yearIndex
        // Only the member's turns write back, not a reset of the wheel.
        onMovingChanged: if (!moving) spinner.date.yearIndex = currentIndex
    }
}
