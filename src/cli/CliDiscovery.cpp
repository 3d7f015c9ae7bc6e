// tovarin-cli ports and scan: the ports the device library offers, and the
// scanners found on them with the catalogue model each one matches.
#include "catalogue/DeviceMnt.h"
#include "cli/CliCommands.h"
#include "cli/CliOutput.h"

#include <cstring>

namespace tovarin::cli {
namespace {

// Makes a string from a fixed-size char field that may lack a terminator. strnlen stops at the
// first NUL or at size, so a field with no NUL yields exactly size characters and nothing beyond
// it is read.
std::string Text(const char* field, size_t size) {
    return std::string(field, strnlen(field, size));
}

// Four lowercase hex digits with zero padding, so 0x0ABC gives "0abc". A uint16_t never needs more
// than four digits, so the 8-byte buffer always holds the text and its NUL.
std::string HexId(uint16_t id) {
    char text[8];
    std::snprintf(text, sizeof text, "%04x", id);
    return text;
}

} // namespace

// Writes one JSON object holding both lists when context.json is set, and otherwise two aligned
// tables. The usb:<n> name is the interface's position in this enumeration, the same index
// ResolveUsb looks up in a fresh one.
int RunPorts(const CliContext& context) {
    const std::vector<zvds_serial_settings> serial = EnumerateSerialPorts();
    const std::vector<zvds_usb_device> usb = EnumerateUsbInterfaces();
    if (context.json) {
        Json result = {{"serial", Json::array()}, {"usb", Json::array()}};
        // The COM name is built from the library's port number, matching the COM<n> form that
        // CliConnection::Open accepts.
        for (const zvds_serial_settings& port : serial)
            result["serial"].push_back({{"number", port.port},
                                        {"name", "COM" + std::to_string(port.port)},
                                        {"path", SerialPortPath(port.port)}});
        // JSON keeps the vendor and product IDs as separate fields and adds the serial number,
        // which the table leaves out.
        for (size_t i = 0; i < usb.size(); ++i)
            result["usb"].push_back(
                {{"index", i},
                 {"port", "usb:" + std::to_string(i)},
                 {"kind", UsbKindName(usb[i].kind)},
                 {"product", Text(usb[i].product, sizeof usb[i].product)},
                 {"serialNumber", Text(usb[i].serialNumber, sizeof usb[i].serialNumber)},
                 {"vendorId", HexId(usb[i].vendorId)},
                 {"productId", HexId(usb[i].productId)},
                 {"path", Text(usb[i].path, sizeof usb[i].path)}});
        PrintJson(context.out, result);
        return kExitOk;
    }
    TextTable serialTable({"NUMBER", "NAME", "PATH"});
    for (const zvds_serial_settings& port : serial)
        serialTable.AddRow({std::to_string(port.port), "COM" + std::to_string(port.port),
                            SerialPortPath(port.port)});
    // The table puts both IDs into one vendor:product column, such as "1234:abcd".
    TextTable usbTable({"INDEX", "PORT", "KIND", "ID", "PRODUCT", "PATH"});
    for (size_t i = 0; i < usb.size(); ++i)
        usbTable.AddRow({std::to_string(i), "usb:" + std::to_string(i), UsbKindName(usb[i].kind),
                         HexId(usb[i].vendorId) + ":" + HexId(usb[i].productId),
                         Text(usb[i].product, sizeof usb[i].product),
                         Text(usb[i].path, sizeof usb[i].path)});
    context.out << "Serial ports\n";
    serialTable.Print(context.out);
    context.out << "\nUSB interfaces\n";
    usbTable.Print(context.out);
    return kExitOk;
}

// Loads the model catalogue first and fails with kExitUnusable if it cannot be read. A fresh
// manager then enumerates the devices, and each link becomes one row in the manager's order.
int RunScan(const CliContext& context) {
    CDeviceMnt& catalogue = CDeviceMnt::Instance();
    if (!catalogue.Load())
        return context.Fail(kExitUnusable, "cannot read the catalogue: " + catalogue.LastError());
    CZADaruVuzovuMnt manager;
    manager.EnumerateDevices();

    struct Row {
        std::string port, path, product, serial, firmware, model;
    };
    std::vector<Row> rows;
    // Counts only USB links, so serial links listed between them do not shift the usb:<n> numbers.
    int usbIndex = 0;
    for (const auto& link : manager.Devices()) {
        Row row;
        if (link->kind == DeviceLink::kSerial) {
            row.port = "COM" + std::to_string(link->serialRecord.port);
            row.path = SerialPortPath(link->serialRecord.port);
        } else {
            row.port = "usb:" + std::to_string(usbIndex++);
            row.path = Text(link->usbRecord.path, sizeof link->usbRecord.path);
        }
        // Name, serial number and firmware are taken from the link as they are. An empty product
        // name skips the catalogue lookup and leaves model empty, which shows as null in JSON and
        // "-" in the table.
        row.product = link->productName;
        row.serial = link->serialNumber;
        row.firmware = link->firmwareVersion;
        // The product name the scanner reported picks the model.
        if (!link->productName.empty())
            if (const CDeviceInfo* model = catalogue.FindModel(link->productName))
                row.model = model->key;
        rows.push_back(std::move(row));
    }
    // Scripts tell "no scanner" by the exit status (1), after the usual
    // (empty) output.
    const int code = rows.empty() ? context.Fail(kExitRefused, "no scanner found") : kExitOk;

    // Fail has already written its warning to err, so output still follows: an empty JSON array,
    // or a table with only its header line. code carries the exit status.
    if (context.json) {
        Json result = Json::array();
        for (const Row& row : rows)
            result.push_back({{"port", row.port},
                              {"path", row.path},
                              {"productName", row.product},
                              {"serialNumber", row.serial},
                              {"firmwareVersion", row.firmware},
                              {"modelKey", row.model.empty() ? Json(nullptr) : Json(row.model)}});
        PrintJson(context.out, result);
        return code;
    }
    TextTable table({"PORT", "PATH", "PRODUCT", "SERIAL", "FIRMWARE", "MODEL"});
    for (const Row& row : rows)
        table.AddRow({row.port, row.path, row.product, row.serial, row.firmware,
                      row.model.empty() ? "-" : row.model});
    table.Print(context.out);
    return code;
}

} // namespace tovarin::cli
