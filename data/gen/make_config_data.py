#!/usr/bin/env python3
"""Writes the shipped configuration data of Tovarin: the catalogue, the tab
tree, the pages, one definition file per model, the command tables, and the
caption keys for both language files (written to $TMPDIR/lang_keys_en.xml and
lang_keys_cn.xml, to be pasted into the strings files).

Run from anywhere: python3 data/gen/make_config_data.py
"""
import os
from xml.sax.saxutils import escape, quoteattr

HERE = os.path.dirname(os.path.abspath(__file__))
CONFIG = os.path.join(HERE, "..", "Config")

# ---------------------------------------------------------------- choice lists
# key -> (English list, Chinese list); items are value:label.
LISTS = {
    "ONOFF": ("0:Off|1:On", "0:关闭|1:开启"),
    "ENDIS": ("0:Disable|1:Enable", "0:禁止|1:允许"),
    "CHECK": ("0:Do not check|1:Check, do not transmit|2:Check and transmit",
              "0:不校验|1:校验不传送|2:校验并传送"),
    "INTERF": ("0:RS-232|1:USB keyboard|2:USB virtual COM|3:USB HID-POS|4:USB data pipe",
               "0:RS-232 串口|1:USB 键盘|2:USB 虚拟串口|3:USB HID-POS|4:USB 数据通道"),
    "BAUD": ("0:1200|1:2400|2:4800|3:9600|4:14400|5:19200|6:38400|7:57600|8:115200|9:230400",
             "0:1200|1:2400|2:4800|3:9600|4:14400|5:19200|6:38400|7:57600|8:115200|9:230400"),
    "PARITY": ("0:None|1:Odd|2:Even", "0:无|1:奇校验|2:偶校验"),
    "STOP": ("0:1 stop bit|1:2 stop bits", "0:1 位停止位|1:2 位停止位"),
    "DATA": ("0:7 data bits|1:8 data bits", "0:7 位数据位|1:8 位数据位"),
    "FLOW": ("0:None|1:RTS/CTS|2:XON/XOFF", "0:无|1:RTS/CTS|2:XON/XOFF"),
    "KBWPOR": ("0:Standard keyboard|1:Keyboard with keypad|2:Apple keyboard",
               "0:标准键盘|1:带小键盘的键盘|2:苹果键盘"),
    "CASE": ("0:No conversion|1:Upper case|2:Lower case|3:Invert case",
             "0:不转换|1:全部大写|2:全部小写|3:大小写互换"),
    "SCNMOD": ("0:Manual trigger|1:Continuous|2:Auto sense|3:Command trigger|4:Presentation",
               "0:手动触发|1:连续扫描|2:感应扫描|3:命令触发|4:自动展示"),
    "ILL": ("0:Off|1:On when reading|2:Always on", "0:关闭|1:读码时开启|2:常亮"),
    "AIM": ("0:Off|1:On when reading|2:Always on", "0:关闭|1:读码时开启|2:常亮"),
    "VOLUME": ("0:Low|1:Medium|2:High", "0:低|1:中|2:高"),
    "TONE": ("Low:1600|Medium:2700|High:4000", "低:1600|中:2700|高:4000"),
    "BEEPLEN": ("0:Short (40 ms)|1:Medium (80 ms)|2:Long (120 ms)", "0:短 (40 毫秒)|1:中 (80 毫秒)|2:长 (120 毫秒)"),
    "IMGFMT": ("0:BMP|1:JPEG|2:TIFF|3:PNG", "0:BMP|1:JPEG|2:TIFF|3:PNG"),
    "IMGRES": ("0:Full|1:Half|2:Quarter", "0:全分辨率|1:二分之一|2:四分之一"),
    "SENS": ("0:Low|1:Medium|2:High|3:Highest", "0:低|1:中|2:高|3:最高"),
    "DECODE": ("0:Normal|1:Fast|2:Robust", "0:普通|1:快速|2:强力"),
    "UPCEXT": ("0:Ignore add-on|1:Decode add-on if present|2:Require add-on",
               "0:忽略附加码|1:有附加码时解码|2:必须有附加码"),
    "SYSDEF": ("0:Restore factory defaults|1:Save as user defaults|2:Restore user defaults",
               "0:恢复出厂设置|1:保存为用户默认|2:恢复用户默认"),
    "POWER": ("0:Never|1:After 1 minute|2:After 5 minutes|3:After 30 minutes",
              "0:从不|1:1 分钟后|2:5 分钟后|3:30 分钟后"),
    "BTMODE": ("0:HID keyboard|1:Serial port profile|2:Cradle",
               "0:HID 键盘|1:串口协议|2:底座"),
    "MIRROR": ("0:Normal|1:Mirrored|2:Both", "0:正常|1:镜像|2:两者"),
    "POLAR": ("0:Dark on light|1:Light on dark|2:Both", "0:白底黑码|1:黑底白码|2:两者"),
    "LAYOUT": ("0:US|1:UK|2:German|3:French|4:Spanish|5:Italian|6:Japanese|7:Russian",
               "0:美式|1:英式|2:德语|3:法语|4:西班牙语|5:意大利语|6:日语|7:俄语"),
    "SECLVL": ("0:Level 0|1:Level 1|2:Level 2|3:Level 3", "0:等级 0|1:等级 1|2:等级 2|3:等级 3"),
    "QUIET": ("0:Normal quiet zone|1:Short quiet zone|2:Very short quiet zone", "0:标准静区|1:短静区|2:超短静区"),
    "TERM": ("0:None|1:CR|2:CR LF|3:TAB", "0:无|1:CR|2:CR LF|3:TAB"),
}

# ---------------------------------------------------------------- models
MODELS = [
    # key, category, name, langID, features, lua, picture, barcode, SET
    ("HS110", "handheld", "HS110 linear imager", "ID_MODEL_HS110", {"base", "1d", "kbd", "dfm"}, "", "hs110.png", 1, ""),
    ("HS200", "handheld", "HS200 area imager", "ID_MODEL_HS200", {"base", "1d", "2d", "kbd", "dfm", "image"}, "summary.lua", "hs200.png", 1, ""),
    ("HS200W", "handheld", "HS200W wireless area imager", "ID_MODEL_HS200W", {"base", "1d", "2d", "kbd", "dfm", "image", "wireless"}, "summary.lua", "hs200w.png", 1, ""),
    ("HS300DL", "handheld", "HS300DL document imager", "ID_MODEL_HS300DL", {"base", "1d", "2d", "kbd", "dfm", "image", "dl", "postal", "cut", "pdf"}, "summary.lua", "hs300dl.png", 1, "SETUPE"),
    ("PR500", "presentation", "PR500 presentation scanner", "ID_MODEL_PR500", {"base", "1d", "2d", "kbd", "dfm", "present"}, "", "pr500.png", 1, ""),
    ("PR520", "presentation", "PR520 presentation imager", "ID_MODEL_PR520", {"base", "1d", "2d", "kbd", "dfm", "present", "image", "cut"}, "summary.lua", "pr520.png", 1, ""),
    ("EM20", "oem", "EM20 linear scan engine", "ID_MODEL_EM20", {"base", "1d", "ttl"}, "", "em20.png", 0, "SETUPN"),
    ("EM30", "oem", "EM30 area scan engine", "ID_MODEL_EM30", {"base", "1d", "2d", "ttl", "dfm", "image", "cut"}, "", "em30.png", 1, "SETUPN"),
]
CATEGORIES = [
    ("handheld", "Handheld scanners", "ID_CATEGORY_HANDHELD", "cat_handheld.png", "手持式扫描器"),
    ("presentation", "Presentation scanners", "ID_CATEGORY_PRESENTATION", "cat_presentation.png", "台式扫描器"),
    ("oem", "Scan engines", "ID_CATEGORY_OEM", "cat_oem.png", "扫描引擎"),
]
MODEL_CN = {
    "HS110": "HS110 一维影像扫描器", "HS200": "HS200 二维影像扫描器",
    "HS200W": "HS200W 无线二维扫描器", "HS300DL": "HS300DL 证件扫描器",
    "PR500": "PR500 台式扫描器", "PR520": "PR520 台式影像扫描器",
    "EM20": "EM20 一维扫描引擎", "EM30": "EM30 二维扫描引擎",
}

# ---------------------------------------------------------------- settings
SETTINGS = []   # each a dict
PAGES = []      # (key, en, cn)
GROUPS = {}     # page key -> list of (group id, en, cn)


def page(key, en, cn):
    PAGES.append((key, en, cn))
    GROUPS[key] = []


def group(pagekey, gid, en, cn):
    GROUPS[pagekey].append((gid, en, cn))


def s(pagekey, gid, name, ctrl, en, cn, lst=None, dev=None, mn="", mx="", default="",
      feat="base", getlen_page="", getlen_model="", unsup="", dev_ctrl=None):
    """One setting. lst: key of LISTS for the page side; dev: the model-side
    list of allowed values (defaults to the values of lst)."""
    if dev is None and lst is not None and ctrl in ("COMBOBOX", "EDITCOMBOBOX", "RADIOGROUP",
                                                   "BUTTONGROUP", "RADIO", "RADIO#"):
        items = LISTS[lst][0].split("|")
        if ctrl == "COMBOBOXCUSTOM":
            dev = "|".join(i.split(":")[1] for i in items)
        else:
            dev = "|".join(i.split(":")[0] for i in items)
    if dev is None:
        dev = ""
    SETTINGS.append(dict(page=pagekey, group=gid, name=name, ctrl=ctrl, en=en, cn=cn, lst=lst,
                         dev=dev, mn=mn, mx=mx, default=default, feat=feat,
                         getlen_page=getlen_page, getlen_model=getlen_model, unsup=unsup))


# 1. Communication
page("1.COMMUNICATION", "Communication", "通讯")
group("1.COMMUNICATION", "INTERFACE", "Interface", "接口")
s("1.COMMUNICATION", "INTERFACE", "INTERF", "COMBOBOX", "Host interface", "主机接口", "INTERF", default="1")
s("1.COMMUNICATION", "INTERFACE", "USBVID", "EDIT_READONLY", "USB vendor identifier", "USB 厂商标识", default="2F1E", feat="usb")
group("1.COMMUNICATION", "SERIAL", "Serial port", "串口")
s("1.COMMUNICATION", "SERIAL", "232BAD", "COMBOBOX", "Baud rate", "波特率", "BAUD", default="8", unsup="9")
s("1.COMMUNICATION", "SERIAL", "232PAR", "COMBOBOX", "Parity", "校验位", "PARITY", default="0")
s("1.COMMUNICATION", "SERIAL", "232STP", "COMBOBOX", "Stop bits", "停止位", "STOP", default="0")
s("1.COMMUNICATION", "SERIAL", "232DAT", "COMBOBOX", "Data bits", "数据位", "DATA", default="1")
s("1.COMMUNICATION", "SERIAL", "232FLW", "COMBOBOX", "Hardware flow control", "流控制", "FLOW", default="0")
s("1.COMMUNICATION", "SERIAL", "232AFL", "RADIO", "Automatic flow control", "自动流控制", "ONOFF", default="0")
s("1.COMMUNICATION", "SERIAL", "232ACK", "RADIO", "ACK/NAK handshake", "ACK/NAK 握手", "ONOFF", default="0")
s("1.COMMUNICATION", "SERIAL", "232TMO", "RANGEEDIT", "Handshake time-out (ms)", "握手超时 (毫秒)", dev="0-5000", mn="0", mx="5000", default="1000")
s("1.COMMUNICATION", "SERIAL", "232DEF", "DEFCMD", "Default serial settings", "串口默认设置")
group("1.COMMUNICATION", "HIDPOS", "USB HID-POS", "USB HID-POS")
s("1.COMMUNICATION", "HIDPOS", "HIDPOL", "RANGEEDIT", "Polling interval (ms)", "轮询间隔 (毫秒)", dev="1-10", mn="1", mx="10", default="1", feat="usb")
s("1.COMMUNICATION", "HIDPOS", "HIDPKT", "RANGEEDIT", "Packet size (bytes)", "数据包大小 (字节)", dev="8-64", mn="8", mx="64", default="64", feat="usb")
s("1.COMMUNICATION", "HIDPOS", "HIDSYM", "RADIO", "Send symbology identifier", "传送码制标识", "ONOFF", default="1", feat="usb")

# 2. Keyboard
page("2.KEYBOARD", "Keyboard", "键盘")
group("2.KEYBOARD", "KEYBOARD", "Keyboard emulation", "键盘仿真")
s("2.KEYBOARD", "KEYBOARD", "KBWPOR", "COMBOBOX", "Keyboard type", "键盘类型", "KBWPOR", default="0", feat="kbd")
s("2.KEYBOARD", "KEYBOARD", "KBWCTY", "EDITCOMBOBOX", "Keyboard layout", "键盘布局", "LAYOUT", default="0", feat="kbd")
s("2.KEYBOARD", "KEYBOARD", "KBWCAS", "COMBOBOX", "Case conversion", "大小写转换", "CASE", default="0", feat="kbd")
s("2.KEYBOARD", "KEYBOARD", "KBWNUM", "RADIO", "Emulate numeric keypad", "仿真数字小键盘", "ONOFF", default="0", feat="kbd")
s("2.KEYBOARD", "KEYBOARD", "KBWALT", "RADIO", "Alt code entry", "Alt 组合键输入", "ONOFF", default="0", feat="kbd")
s("2.KEYBOARD", "KEYBOARD", "KBWCAP", "RADIO", "Ignore caps lock", "忽略大写锁定", "ONOFF", default="1", feat="kbd")
s("2.KEYBOARD", "KEYBOARD", "KBWCTL", "RADIO", "Send control characters", "发送控制字符", "ONOFF", default="0", feat="kbd")
group("2.KEYBOARD", "KBTIMING", "Timing", "时序")
s("2.KEYBOARD", "KBTIMING", "KBWDLY", "RANGEEDIT", "Delay between characters (ms)", "字符间延迟 (毫秒)", dev="0-100", mn="0", mx="100", default="0", feat="kbd")
s("2.KEYBOARD", "KBTIMING", "KBWMSG", "RANGEEDIT", "Delay between messages (ms)", "信息间延迟 (毫秒)", dev="0-5000", mn="0", mx="5000", default="0", feat="kbd")
s("2.KEYBOARD", "KBTIMING", "KBWKEY", "RANGEEDIT", "Key press time (ms)", "按键时间 (毫秒)", dev="1-20", mn="1", mx="20", default="2", feat="kbd")

# 3. Reading
page("3.READING", "Reading modes", "读码模式")
group("3.READING", "MODE", "Scan mode", "扫描模式")
s("3.READING", "MODE", "SCNMOD", "RADIOGROUP", "Scan mode", "扫描模式", "SCNMOD", default="0")
s("3.READING", "MODE", "ORTSET", "RANGEEDIT", "Read time-out (ms)", "单次读码时间 (毫秒)", dev="0-3600000", mn="0", mx="3600000", default="3000")
s("3.READING", "MODE", "RRDDUR", "RANGEEDIT", "Same-code reread delay (ms)", "相同条码重读延迟 (毫秒)", dev="0-3600000", mn="0", mx="3600000", default="1500")
s("3.READING", "MODE", "RRDENA", "RADIO", "Reread delay for the same code", "相同条码重读延迟", "ONOFF", default="1")
s("3.READING", "MODE", "SCNINV", "RANGEEDIT", "Interval between reads (ms)", "读码间隔 (毫秒)", dev="0-3600000", mn="0", mx="3600000", default="1000")
s("3.READING", "MODE", "SENLVL", "COMBOBOX", "Sensing sensitivity", "感应灵敏度", "SENS", default="2")
s("3.READING", "MODE", "SCNTRG", "RADIO#", "Software trigger (now)", "软件触发 (立即)", "ONOFF", default="0")
group("3.READING", "DECODING", "Decoding", "解码")
s("3.READING", "DECODING", "DECMOD", "COMBOBOX", "Decoding strategy", "解码策略", "DECODE", default="0")
s("3.READING", "DECODING", "DECMIR", "COMBOBOX", "Mirror images", "镜像", "MIRROR", default="0")
s("3.READING", "DECODING", "DECPOL", "COMBOBOX", "Code polarity", "条码极性", "POLAR", default="0")
s("3.READING", "DECODING", "DECCNT", "RANGEEDIT", "Consecutive identical reads", "连续一致读码次数", dev="1-9", mn="1", mx="9", default="1")
s("3.READING", "DECODING", "DECCEN", "RADIO", "Decode only the centre code", "只解中心条码", "ONOFF", default="0", feat="2d")
s("3.READING", "DECODING", "DECMUL", "RANGEEDIT", "Codes per read", "每次读取条码数", dev="1-8", mn="1", mx="8", default="1", feat="2d")
group("3.READING", "PRESENT", "Presentation mode", "自动展示模式")
s("3.READING", "PRESENT", "PRSTMO", "RANGEEDIT", "Idle time before dimming (s)", "进入节能前空闲时间 (秒)", dev="0-3600", mn="0", mx="3600", default="60", feat="present")
s("3.READING", "PRESENT", "PRSSTD", "RADIO", "Stand detection", "支架检测", "ONOFF", default="1", feat="present")
s("3.READING", "PRESENT", "PRSIRD", "RADIO", "Infrared object detection", "红外物体检测", "ONOFF", default="1", feat="present")

# 4. Imaging (the image page; its key is known to the program)
page("4.IMAGING", "Imaging", "图像")
group("4.IMAGING", "CAPTURE", "Image capture", "图像采集")
s("4.IMAGING", "CAPTURE", "IMGSNP", "IMAGE", "Capture", "采集", feat="image")
s("4.IMAGING", "CAPTURE", "IMGFMT", "COMBOBOX", "Image format", "图像格式", "IMGFMT", default="1", feat="image")
s("4.IMAGING", "CAPTURE", "IMGRES", "COMBOBOX", "Image resolution", "图像分辨率", "IMGRES", default="0", feat="image")
s("4.IMAGING", "CAPTURE", "IMGQLT", "RANGEEDIT", "JPEG quality", "JPEG 质量", dev="10-100", mn="10", mx="100", default="80", feat="image")
s("4.IMAGING", "CAPTURE", "IMGFIL", "FILESELECT", "Save images to", "图像保存路径", feat="image")
group("4.IMAGING", "EXPOSURE", "Exposure", "曝光")
s("4.IMAGING", "EXPOSURE", "EXPGMX", "RANGEEDIT", "Gain upper limit", "增益上限", dev="1-64", mn="1", mx="64", default="32", feat="image")
s("4.IMAGING", "EXPOSURE", "EXPGMN", "RANGEEDIT", "Gain lower limit", "增益下限", dev="1-64", mn="1", mx="64", default="1", feat="image")
s("4.IMAGING", "EXPOSURE", "EXPEMX", "RANGEEDIT", "Exposure upper limit (us)", "曝光上限 (微秒)", dev="10-10000", mn="10", mx="10000", default="5000", feat="image")
s("4.IMAGING", "EXPOSURE", "EXPEMN", "RANGEEDIT", "Exposure lower limit (us)", "曝光下限 (微秒)", dev="10-10000", mn="10", mx="10000", default="10", feat="image")
group("4.IMAGING", "CUTAREA", "Reading window", "读码区域")
s("4.IMAGING", "CUTAREA", "CADENA", "RADIO", "Reading window", "读码区域", "ONOFF", default="0", feat="cut")
s("4.IMAGING", "CUTAREA", "CADBOT", "RANGEEDIT", "Window bottom (%)", "区域下边界 (%)", dev="1-100", mn="1", mx="100", default="100", feat="cut")
s("4.IMAGING", "CUTAREA", "CADTOP", "RANGEEDIT", "Window top (%)", "区域上边界 (%)", dev="0-99", mn="0", mx="99", default="0", feat="cut")
s("4.IMAGING", "CUTAREA", "CADRIG", "RANGEEDIT", "Window right (%)", "区域右边界 (%)", dev="1-100", mn="1", mx="100", default="100", feat="cut")
s("4.IMAGING", "CUTAREA", "CADLEF", "RANGEEDIT", "Window left (%)", "区域左边界 (%)", dev="0-99", mn="0", mx="99", default="0", feat="cut")

# 5. Illumination and beeper
page("5.FEEDBACK", "Illumination and beeper", "照明与提示")
group("5.FEEDBACK", "LIGHT", "Illumination", "照明")
s("5.FEEDBACK", "LIGHT", "ILLSCN", "COMBOBOX", "Illumination", "照明灯", "ILL", default="1")
s("5.FEEDBACK", "LIGHT", "ILLBRT", "RANGEEDIT", "Illumination brightness (%)", "照明亮度 (%)", dev="10-100", mn="10", mx="100", default="100")
s("5.FEEDBACK", "LIGHT", "AMLENA", "COMBOBOX", "Aiming", "瞄准灯", "AIM", default="1")
s("5.FEEDBACK", "LIGHT", "AMLTST", "BUTTON", "Flash the aimer", "测试瞄准灯")
group("5.FEEDBACK", "BEEPER", "Beeper", "蜂鸣器")
s("5.FEEDBACK", "BEEPER", "GRBENA", "RADIO", "Good read beep", "读码成功提示音", "ONOFF", default="1")
s("5.FEEDBACK", "BEEPER", "GRBVLL", "COMBOBOX", "Beep volume", "提示音音量", "VOLUME", default="2")
s("5.FEEDBACK", "BEEPER", "GRBFRQ", "COMBOBOXCUSTOM", "Beep frequency (Hz)", "提示音频率 (赫兹)", "TONE", dev="1600|2700|4000", mn="20", mx="20000", default="2700")
s("5.FEEDBACK", "BEEPER", "GRBDUR", "COMBOBOX", "Beep length", "提示音时长", "BEEPLEN", default="1")
s("5.FEEDBACK", "BEEPER", "PWBENA", "RADIO", "Power-on beep", "开机提示音", "ONOFF", default="1")
s("5.FEEDBACK", "BEEPER", "BEPTST", "BUTTON", "Sound the beeper", "测试蜂鸣器")
s("5.FEEDBACK", "BEEPER", "SNDFIL", "MULFILESELECT", "Custom beep sounds", "自定义提示音文件", feat="wireless")
group("5.FEEDBACK", "LED", "Indicator", "指示灯")
s("5.FEEDBACK", "LED", "GRLENA", "RADIO", "Good read light", "读码成功指示灯", "ONOFF", default="1")
s("5.FEEDBACK", "LED", "GRLDUR", "RANGEEDIT", "Good read light time (ms)", "指示灯时长 (毫秒)", dev="20-2000", mn="20", mx="2000", default="200")
s("5.FEEDBACK", "LED", "VIBENA", "RADIO", "Vibration", "振动提示", "ONOFF", default="0", feat="wireless")

# 6. Linear symbologies
LINEAR = [
    # group code, English name, page, check digit kind, min, max, default min, default max, enabled, extra feature tag
    ("128", "Code 128", "6.LINEAR", False, 1, 48, 1, 48, 1),
    ("UCC", "GS1-128", "6.LINEAR", False, 1, 48, 1, 48, 1),
    ("ISB", "ISBT 128", "6.LINEAR", False, 1, 48, 1, 48, 0),
    ("C93", "Code 93", "6.LINEAR", False, 1, 48, 1, 48, 1),
    ("C11", "Code 11", "6.LINEAR", True, 4, 48, 4, 48, 0),
    ("CBA", "Codabar", "6.LINEAR", True, 2, 60, 2, 60, 1),
    ("MSI", "MSI Plessey", "6.LINEAR", True, 4, 48, 4, 48, 0),
    ("PLS", "Plessey", "6.LINEAR", True, 4, 48, 4, 48, 0),
    ("C39", "Code 39", "6.CODE39", True, 1, 48, 1, 48, 1),
    ("C32", "Code 32 (pharmacy)", "6.CODE39", False, 1, 12, 9, 12, 0),
    ("TRI", "Trioptic Code 39", "6.CODE39", False, 6, 6, 6, 6, 0),
    ("I25", "Interleaved 2 of 5", "6.2OF5", True, 2, 48, 6, 48, 1),
    ("ITF", "ITF-14", "6.2OF5", True, 14, 14, 14, 14, 0),
    ("M25", "Matrix 2 of 5", "6.2OF5", True, 4, 48, 4, 48, 0),
    ("S25", "Standard 2 of 5", "6.2OF5", True, 4, 48, 4, 48, 0),
    ("D25", "Industrial 2 of 5", "6.2OF5", True, 4, 48, 4, 48, 0),
    ("C25", "China post 2 of 5", "6.2OF5", False, 11, 11, 11, 11, 0),
    ("GDB", "GS1 DataBar", "6.DATABAR", False, 16, 16, 16, 16, 1),
    ("GDL", "GS1 DataBar Limited", "6.DATABAR", False, 16, 16, 16, 16, 0),
    ("GDE", "GS1 DataBar Expanded", "6.DATABAR", False, 1, 74, 1, 74, 1),
]
EANUPC = [("UPA", "UPC-A", 1), ("UPE", "UPC-E", 1), ("UE1", "UPC-E1", 0), ("E13", "EAN-13", 1),
          ("EA8", "EAN-8", 1), ("ISN", "ISBN", 0), ("ISS", "ISSN", 0)]
POSTAL = [("PNT", "Postnet"), ("PLN", "Planet"), ("IMB", "Intelligent Mail"), ("RM4", "Royal Mail 4-state"),
          ("KIX", "KIX Code"), ("AUP", "Australia Post"), ("JPP", "Japan Post")]
TWOD = [
    # code, name, page, max length, enabled, features
    ("QRC", "QR Code", "7.MATRIX", 7089, 1),
    ("MQR", "Micro QR", "7.MATRIX", 35, 0),
    ("DMC", "Data Matrix", "7.MATRIX", 3116, 1),
    ("AZT", "Aztec", "7.MATRIX", 3832, 1),
    ("MXC", "MaxiCode", "7.MATRIX", 150, 0),
    ("HXC", "Han Xin", "7.MATRIX", 7827, 0),
    ("DOT", "DotCode", "7.MATRIX", 2400, 0),
    ("GMC", "Grid Matrix", "7.MATRIX", 2751, 0),
    ("PDF", "PDF417", "7.STACKED", 2710, 1),
    ("MPD", "MicroPDF417", "7.STACKED", 366, 0),
    ("CCA", "GS1 Composite", "7.STACKED", 2361, 0),
    ("C49", "Code 49", "7.STACKED", 81, 0),
    ("C16", "Code 16K", "7.STACKED", 77, 0),
    ("CBF", "Codablock F", "7.STACKED", 2725, 0),
]
page("6.LINEAR", "Code 128 and other linear codes", "Code 128 及其他一维码")
page("6.UPCEAN", "UPC and EAN", "UPC 与 EAN")
page("6.CODE39", "Code 39 family", "Code 39 系列")
page("6.2OF5", "2 of 5 codes", "二五码")
page("6.DATABAR", "GS1 DataBar", "GS1 DataBar")
page("6.POSTAL", "Postal codes", "邮政码")
page("7.MATRIX", "Matrix 2D codes", "矩阵式二维码")
page("7.STACKED", "Stacked 2D codes", "堆叠式二维码")


def symbology_common(pg, code, name, enabled, feat, lo, hi, dlo, dhi, check):
    gid = "SYM_" + code
    group(pg, gid, name, name)
    s(pg, gid, code + "ENA", "RADIO", name + ": decode", name + ": 允许识读", "ONOFF", default=str(enabled), feat=feat)
    if lo != hi:
        s(pg, gid, code + "MIN", "RANGEEDIT", name + ": minimum length", name + ": 最小长度",
          dev="%d-%d" % (lo, hi), mn=str(lo), mx=str(hi), default=str(dlo), feat=feat)
        s(pg, gid, code + "MAX", "RANGEEDIT", name + ": maximum length", name + ": 最大长度",
          dev="%d-%d" % (lo, hi), mn=str(lo), mx=str(hi), default=str(dhi), feat=feat)
    if check:
        s(pg, gid, code + "CHK", "COMBOBOX", name + ": check digit", name + ": 校验位", "CHECK", default="0", feat=feat)
    return gid


for code, name, pg, check, lo, hi, dlo, dhi, en in LINEAR:
    gid = symbology_common(pg, code, name, en, "1d", lo, hi, dlo, dhi, check)
    s(pg, gid, code + "SYM", "RADIO", name + ": transmit code identifier", name + ": 传送码制标识", "ONOFF", default="0", feat="1d")
    s(pg, gid, code + "SEC", "COMBOBOX", name + ": security level", name + ": 安全等级", "SECLVL", default="1", feat="1d")
    s(pg, gid, code + "QZN", "COMBOBOX", name + ": quiet zone", name + ": 静区", "QUIET", default="0", feat="1d")
    if code in ("CBA",):
        s(pg, gid, "CBASST", "RADIO", "Codabar: transmit start and stop", "Codabar: 传送起始符与终止符", "ONOFF", default="0", feat="1d")
        s(pg, gid, "CBACLS", "RADIO", "Codabar: CLSI editing", "Codabar: CLSI 编辑", "ONOFF", default="0", feat="1d")
        s(pg, gid, "CBACON", "RADIO", "Codabar: concatenation", "Codabar: 拼接", "ONOFF", default="0", feat="1d")
    if code == "C39":
        s(pg, gid, "C39ASC", "RADIO", "Code 39: full ASCII", "Code 39: 全 ASCII", "ONOFF", default="0", feat="1d")
        s(pg, gid, "C39SST", "RADIO", "Code 39: transmit start and stop", "Code 39: 传送起始符与终止符", "ONOFF", default="0", feat="1d")
        s(pg, gid, "C39BUF", "RADIO", "Code 39: append", "Code 39: 追加模式", "ONOFF", default="0", feat="1d")
    if code in ("128", "UCC"):
        s(pg, gid, code + "FNC", "HEXEDIT", name + ": FNC1 replacement", name + ": FNC1 替换字符",
          mn="00", mx="FF", default="1D", feat="1d", getlen_page=code + "FNL*", getlen_model="1")
    if code == "MSI":
        s(pg, gid, "MSICK2", "COMBOBOX", "MSI Plessey: second check digit", "MSI Plessey: 第二校验位", "CHECK", default="0", feat="1d")
    if code == "I25":
        s(pg, gid, "I25FEB", "RADIO", "Interleaved 2 of 5: Febraban", "Interleaved 2 of 5: Febraban", "ONOFF", default="0", feat="1d")
    if code == "GDE":
        s(pg, gid, "GDEAIM", "RADIO", "GS1 DataBar Expanded: application identifier brackets", "GS1 DataBar Expanded: 应用标识符括号", "ONOFF", default="0", feat="1d")

for code, name, en in EANUPC:
    pg = "6.UPCEAN"
    gid = symbology_common(pg, code, name, en, "1d", 0, 0, 0, 0, False)
    s(pg, gid, code + "CHK", "RADIO", name + ": transmit check digit", name + ": 传送校验位", "ONOFF", default="1", feat="1d")
    s(pg, gid, code + "SEC", "COMBOBOX", name + ": security level", name + ": 安全等级", "SECLVL", default="1", feat="1d")
    s(pg, gid, code + "EXT", "COMBOBOX", name + ": add-on code", name + ": 附加码", "UPCEXT", default="0", feat="1d")
    s(pg, gid, code + "AD2", "RADIO", name + ": 2-digit add-on", name + ": 2 位附加码", "ONOFF", default="0", feat="1d")
    s(pg, gid, code + "AD5", "RADIO", name + ": 5-digit add-on", name + ": 5 位附加码", "ONOFF", default="0", feat="1d")
    if code in ("UPA", "UPE", "UE1"):
        s(pg, gid, code + "PRE", "RADIO", name + ": transmit number system", name + ": 传送系统字符", "ONOFF", default="1", feat="1d")
        s(pg, gid, code + "EXP", "RADIO", name + ": expand to " + ("EAN-13" if code == "UPA" else "UPC-A"),
          name + ": 扩展为 " + ("EAN-13" if code == "UPA" else "UPC-A"), "ONOFF", default="0", feat="1d")
    if code in ("EA8",):
        s(pg, gid, "EA8EXP", "RADIO", "EAN-8: expand to EAN-13", "EAN-8: 扩展为 EAN-13", "ONOFF", default="0", feat="1d")
group("6.UPCEAN", "UPCDEF", "Defaults", "默认")
s("6.UPCEAN", "UPCDEF", "UPCDEF", "DEFCMD", "Default UPC and EAN settings", "UPC/EAN 默认设置", feat="1d")

for code, name in POSTAL:
    pg = "6.POSTAL"
    gid = symbology_common(pg, code, name, 0, "postal", 0, 0, 0, 0, False)
    s(pg, gid, code + "CHK", "RADIO", name + ": transmit check digit", name + ": 传送校验位", "ONOFF", default="0", feat="postal")

for code, name, pg, maxlen, en in TWOD:
    gid = symbology_common(pg, code, name, en, "2d", 1, maxlen, 1, maxlen, False)
    s(pg, gid, code + "ECI", "RADIO", name + ": transmit ECI", name + ": 传送 ECI", "ONOFF", default="0", feat="2d")
    s(pg, gid, code + "INV", "COMBOBOX", name + ": polarity", name + ": 极性", "POLAR", default="0", feat="2d")
    s(pg, gid, code + "SYM", "RADIO", name + ": transmit code identifier", name + ": 传送码制标识", "ONOFF", default="0", feat="2d")
    s(pg, gid, code + "LOW", "RADIO", name + ": low-contrast reading", name + ": 低对比度识读", "ONOFF", default="0", feat="2d")
    if code in ("QRC", "DMC", "AZT", "PDF", "MPD", "HXC"):
        s(pg, gid, code + "MIR", "RADIO", name + ": mirrored symbols", name + ": 镜像码", "ONOFF", default="0", feat="2d")
    if code in ("QRC", "DMC", "PDF", "AZT"):
        s(pg, gid, code + "APP", "RADIO", name + ": structured append", name + ": 结构追加", "ONOFF", default="0", feat="2d")
    if code == "DMC":
        s(pg, gid, "DMCREC", "RADIO", "Data Matrix: rectangular symbols", "Data Matrix: 长方形码", "ONOFF", default="1", feat="2d")
    if code in ("QRC", "DMC"):
        s(pg, gid, code + "MUL", "RADIO", name + ": several symbols in one image", name + ": 一图多码", "ONOFF", default="0", feat="2d")

# 8. Prefix, suffix, code identifiers
page("8.MESSAGE", "Prefix and suffix", "前缀与后缀")
group("8.MESSAGE", "AFFIX", "Prefix and suffix", "前后缀")
s("8.MESSAGE", "AFFIX", "APSENA", "RADIO", "Add prefix and suffix", "添加前后缀", "ONOFF", default="0")
s("8.MESSAGE", "AFFIX", "PRESET", "HEXEDIT", "Prefix", "前缀", mn="00", mx="FF", default="", getlen_page="PRELEN*", getlen_model="10")
s("8.MESSAGE", "AFFIX", "SUFSET", "HEXEDIT", "Suffix", "后缀", mn="00", mx="FF", default="", getlen_page="SUFLEN*", getlen_model="10")
s("8.MESSAGE", "AFFIX", "TERSET", "HEXEDITKEYBOARD", "Terminator", "结束符", mn="00", mx="FF", default="0D0A", getlen_page="TERLEN*", getlen_model="2")
s("8.MESSAGE", "AFFIX", "TERTYP", "COMBOBOX", "Terminator type", "结束符类型", "TERM", default="2")
s("8.MESSAGE", "AFFIX", "AIMENA", "RADIO", "Transmit AIM identifier", "传送 AIM 标识", "ONOFF", default="0")
s("8.MESSAGE", "AFFIX", "CIDENA", "RADIO", "Transmit code identifier", "传送 Code ID", "ONOFF", default="0")
group("8.MESSAGE", "TRIM", "Trimming", "截取")
s("8.MESSAGE", "TRIM", "TRMLEF", "RANGEEDIT", "Characters removed at the start", "删除前部字符数", dev="0-99", mn="0", mx="99", default="0")
s("8.MESSAGE", "TRIM", "TRMRIG", "RANGEEDIT", "Characters removed at the end", "删除尾部字符数", dev="0-99", mn="0", mx="99", default="0")
s("8.MESSAGE", "TRIM", "NGRSET", "HEXEDIT", "No-read message", "读码失败信息", mn="00", mx="7F", default="4E52", getlen_page="NGRLEN*", getlen_model="8")
s("8.MESSAGE", "TRIM", "BLKLST", "MULVALUE", "Blocked code contents", "屏蔽的条码内容")
group("8.MESSAGE", "CODEIDS", "Code identifiers", "码制标识")
CODEID_ROWS = [("a", "Code 128", "128CID"), ("b", "Code 39", "C39CID"), ("d", "EAN-13", "E13CID"),
               ("c", "UPC-A", "UPACID"), ("e", "Interleaved 2 of 5", "I25CID"), ("f", "Codabar", "CBACID"),
               ("Q", "QR Code", "QRCCID"), ("u", "Data Matrix", "DMCCID"), ("r", "PDF417", "PDFCID"),
               ("z", "Aztec", "AZTCID")]
LISTS["CODEID"] = ("|".join("%s:%s:%s" % r for r in CODEID_ROWS), "|".join("%s:%s:%s" % r for r in CODEID_ROWS))
s("8.MESSAGE", "CODEIDS", "CIDSET", "CODEID", "Code identifiers", "码制标识", "CODEID",
  dev="|".join(r[2] for r in CODEID_ROWS))

page("8.DATAFORMAT", "Data formats", "数据格式")
group("8.DATAFORMAT", "DATAFORMAT", "Data formats", "数据格式")
s("8.DATAFORMAT", "DATAFORMAT", "DFMENA", "COMBOBOX", "Data formatter", "数据格式编辑", "ENDIS", default="0", feat="dfm")
s("8.DATAFORMAT", "DATAFORMAT", "DFMSET", "DATAFORMAT", "Data format rules", "数据格式规则", feat="dfm")
s("8.DATAFORMAT", "DATAFORMAT", "DFMREQ", "RADIO", "Require a matching format", "必须匹配数据格式", "ONOFF", default="0", feat="dfm")
s("8.DATAFORMAT", "DATAFORMAT", "DFMBEP", "RADIO", "Error beep on no match", "不匹配时错误提示音", "ONOFF", default="0", feat="dfm")

page("8.LICENSE", "Driver licence", "驾照")
group("8.LICENSE", "LICENSE", "Driver licence parsing", "驾照解析")
s("8.LICENSE", "LICENSE", "DLPENA", "RADIO", "Parse driver licences", "解析驾照", "ONOFF", default="0", feat="dl")
s("8.LICENSE", "LICENSE", "DLPSET", "LICENSECODE", "Output program", "输出设置", feat="dl")
s("8.LICENSE", "LICENSE", "DLPAAM", "RADIO", "Accept AAMVA documents only", "仅接受 AAMVA 证件", "ONOFF", default="1", feat="dl")
s("8.LICENSE", "LICENSE", "DLPERR", "RADIO", "Send raw data when parsing fails", "解析失败时发送原始数据", "ONOFF", default="1", feat="dl")
s("8.LICENSE", "LICENSE", "DLPBEP", "RADIO", "Error beep when parsing fails", "解析失败时错误提示音", "ONOFF", default="0", feat="dl")

# 9. System
page("9.SYSTEM", "System", "系统")
group("9.SYSTEM", "INFO", "Product information", "产品信息")
s("9.SYSTEM", "INFO", "QRYPDN", "EDIT_READONLY", "Product name", "产品名称", default="")
s("9.SYSTEM", "INFO", "QRYPSN", "EDIT_READONLY", "Serial number", "产品序列号", default="")
s("9.SYSTEM", "INFO", "QRYFWV", "EDIT_READONLY", "Firmware version", "固件版本", default="")
s("9.SYSTEM", "INFO", "QRYSYS", "BUTTONGETTEXT", "Read system information", "读取系统信息")
s("9.SYSTEM", "INFO", "MFGDAT", "DATATIME", "Date of service", "服务日期")
s("9.SYSTEM", "INFO", "USRNAM", "EDIT", "Device name", "设备名称", dev="", mn="0", mx="32", default="Scanner")
group("9.SYSTEM", "DEFAULTS", "Defaults", "默认设置")
s("9.SYSTEM", "DEFAULTS", "SYSDEF", "BUTTONGROUP", "Defaults", "默认设置", "SYSDEF")
s("9.SYSTEM", "DEFAULTS", "SYSREF", "MNUCMD", "Refresh the menu", "刷新菜单")
s("9.SYSTEM", "DEFAULTS", "SYSHDR", "GROUPNAME", "Advanced", "高级")
group("9.SYSTEM", "POWER", "Power", "电源")
s("9.SYSTEM", "POWER", "PWRSLP", "COMBOBOX", "Sleep", "休眠", "POWER", default="2")
s("9.SYSTEM", "POWER", "PWROFF", "COMBOBOX", "Power off", "关机", "POWER", default="0", feat="wireless")
s("9.SYSTEM", "POWER", "PWRLOW", "RANGEEDIT", "Low battery warning (%)", "低电量提示 (%)", dev="5-50", mn="5", mx="50", default="15", feat="wireless")
group("9.SYSTEM", "WIRELESS", "Wireless", "无线")
s("9.SYSTEM", "WIRELESS", "BTMODE", "COMBOBOX", "Wireless mode", "无线模式", "BTMODE", default="2", feat="wireless")
s("9.SYSTEM", "WIRELESS", "BTNAME", "EDIT", "Bluetooth name", "蓝牙名称", default="HS200W", feat="wireless")
s("9.SYSTEM", "WIRELESS", "BTPINC", "EDIT", "Pairing PIN", "配对密码", default="0000", feat="wireless")
s("9.SYSTEM", "WIRELESS", "BTBUFF", "RADIO", "Store codes out of range", "离线存储条码", "ONOFF", default="1", feat="wireless")
s("9.SYSTEM", "WIRELESS", "BTRECN", "RANGEEDIT", "Reconnect attempts", "重连次数", dev="0-99", mn="0", mx="99", default="5", feat="wireless")
s("9.SYSTEM", "WIRELESS", "LOGFIL", "FILESELECT", "Stored codes file", "离线条码文件", feat="wireless")

page("Command Center", "Command centre", "命令中心")
group("Command Center", "CMDCTR", "Command centre", "命令中心")
s("Command Center", "CMDCTR", "CMDCTR", "COMMANDCENTER", "Commands", "命令", feat="pseudo")

page("Compare", "Comparisons", "比较")
group("Compare", "CMPDEF", "Compare with defaults", "与默认值比较")
s("Compare", "CMPDEF", "DFTVSCRT", "COMPAREDEFAULT", "Defaults", "默认值", feat="pseudo")
group("Compare", "CMPXML", "Compare with a file", "与文件比较")
s("Compare", "CMPXML", "XMLVSCRT", "COMPAREXML", "Configuration file", "配置文件", feat="pseudo")

page("Settings Code", "Settings barcodes", "设置码")
group("Settings Code", "SETCOD", "Settings barcodes", "设置码")
s("Settings Code", "SETCOD", "SETCOD", "CREATEBARCODE", "Settings barcodes", "设置码", feat="pseudo")

# Length queries of the hexadecimal settings: plain read-only values.
LENGTH_COMMANDS = {"PRELEN": "10", "SUFLEN": "10", "TERLEN": "2", "NGRLEN": "8", "128FNL": "1", "UCCFNL": "1"}

# ---------------------------------------------------------------- tab tree
TABS = [
    ("COMM", "Communication", "通讯", "tab_comm.png", [("1.COMMUNICATION", "Interface", "接口"), ("2.KEYBOARD", "Keyboard", "键盘")]),
    ("READ", "Reading", "读码", "tab_read.png", [("3.READING", "Modes", "模式"), ("4.IMAGING", "Imaging", "图像"), ("5.FEEDBACK", "Light and sound", "光与声")]),
    ("SYMB", "Symbologies", "码制", "tab_symb.png", [("6.LINEAR", "Code 128 and more", "Code 128 等"), ("6.UPCEAN", "UPC/EAN", "UPC/EAN"),
                                                   ("6.CODE39", "Code 39", "Code 39"), ("6.2OF5", "2 of 5", "二五码"),
                                                   ("6.DATABAR", "DataBar", "DataBar"), ("6.POSTAL", "Postal", "邮政码"),
                                                   ("7.MATRIX", "Matrix 2D", "矩阵二维码"), ("7.STACKED", "Stacked 2D", "堆叠二维码")]),
    ("DATA", "Data editing", "数据编辑", "tab_data.png", [("8.MESSAGE", "Prefix and suffix", "前后缀"), ("8.DATAFORMAT", "Data formats", "数据格式"), ("8.LICENSE", "Driver licence", "驾照")]),
    ("TOOLS", "Tools", "工具", "tab_tools.png", [("9.SYSTEM", "System", "系统"), ("Command Center", "Command centre", "命令中心"),
                                             ("Compare", "Compare", "比较"), ("Settings Code", "Settings barcodes", "设置码")]),
]


def key_of(text):
    return "".join(c if c.isalnum() else "_" for c in text.upper()).strip("_")


def features_ok(feat, features):
    return feat == "pseudo" or feat == "base" or feat in features or (feat == "usb" and "ttl" not in features)


LANG_EN, LANG_CN = {}, {}


def lang(key, en, cn):
    LANG_EN[key] = en
    LANG_CN[key] = cn


def write(name, text):
    with open(os.path.join(CONFIG, name), "w", encoding="utf-8", newline="\n") as f:
        f.write(text)


def el(tag, text, indent):
    return "%s<%s>%s</%s>\n" % (" " * indent, tag, escape(text), tag) if text != "" else "%s<%s/>\n" % (" " * indent, tag)


def main():
    for key, (en, cn) in LISTS.items():
        lang("ID_LIST_" + key, en, cn)
    # pageinfo.xml
    out = ['<?xml version="1.0" encoding="UTF-8"?>\n<Pages>\n']
    for pkey, pen, pcn in PAGES:
        lang("ID_PAGE_" + key_of(pkey), pen, pcn)
        out.append(' <Page>\n  <Value>%s</Value>\n' % escape(pkey))
        for gid, gen, gcn in GROUPS[pkey]:
            lk = "ID_GROUP_" + key_of(pkey) + "_" + gid
            lang(lk, gen, gcn)
            out.append('  <GroupName>\n   <Value>%s</Value>\n   <langID>%s</langID>\n' % (escape(gen), lk))
            for st in SETTINGS:
                if st["page"] != pkey or st["group"] != gid:
                    continue
                ck = "ID_CMD_" + st["name"]
                lang(ck, st["en"], st["cn"])
                out.append('   <Command>\n')
                out.append(el("CommandName", st["name"], 4))
                out.append(el("FriendlyText", st["en"], 4))
                out.append(el("langID", ck, 4))
                out.append(el("ControlType", st["ctrl"], 4))
                if st["lst"]:
                    out.append('    <SettingsList langID="ID_LIST_%s">%s</SettingsList>\n' % (st["lst"], escape(LISTS[st["lst"]][0])))
                if st["getlen_page"]:
                    out.append(el("CmdGetLen", st["getlen_page"], 4))
                if st["unsup"]:
                    out.append(el("UnSupportSettingsList", st["unsup"], 4))
                out.append('   </Command>\n')
            out.append('  </GroupName>\n')
        out.append(' </Page>\n')
    out.append('</Pages>\n')
    write("pageinfo.xml", "".join(out))

    # maincfg.xml: a row of top tabs, each with a row of page tabs
    out = ['<?xml version="1.0" encoding="UTF-8"?>\n<MainCfg>\n <property height="34"/>\n']
    for tkey, ten, tcn, icon, leaves in TABS:
        lk = "ID_TAB_" + tkey
        lang(lk, ten, tcn)
        sel = icon.replace(".png", "_sel.png")
        out.append(' <TabNode name=%s langID="%s" key="%s" icon="%s" icons="%s">\n' % (quoteattr(ten), lk, tkey, icon, sel))
        out.append('  <property height="28"/>\n')
        for pkey, len_, lcn in leaves:
            lk2 = "ID_TAB_" + key_of(pkey)
            lang(lk2, len_, lcn)
            out.append('  <TabNode name=%s langID="%s" key=%s>\n   <Page name=%s/>\n  </TabNode>\n'
                       % (quoteattr(len_), lk2, quoteattr(pkey), quoteattr(pkey)))
        out.append(' </TabNode>\n')
    out.append('</MainCfg>\n')
    write("maincfg.xml", "".join(out))

    # model files
    for key, cat, name, langid, features, luafile, pic, barcode, setcmd in MODELS:
        out = ['<?xml version="1.0" encoding="UTF-8"?>\n<DeviceConfiguration>\n']
        count = 0
        for st in SETTINGS:
            # The pseudo-commands of the tool pages are listed too, so the
            # pages show offline; a scanner's read-out adds them itself.
            if not features_ok(st["feat"], features):
                continue
            default = st["default"]
            if st["name"] == "INTERF" and "ttl" in features:
                default = "0"
            if st["name"] in ("QRYPDN",):
                default = "ZVS-" + key
            if st["name"] == "QRYPSN":
                default = "%s%08d" % (key[:2], 20260001 + count)
            if st["name"] == "QRYFWV":
                default = "2.4.%d" % (len(key))
            if st["name"] == "BTNAME":
                default = key
            out.append(' <Command>\n')
            out.append(el("CommandName", st["name"], 2))
            out.append(el("FriendlyText", st["en"], 2))
            out.append(el("langID", "ID_CMD_" + st["name"], 2))
            out.append(el("ControlType", st["ctrl"], 2))
            out.append(el("SettingsList", st["dev"], 2))
            mn, mx = st["mn"], st["mx"]
            dev_items = st["dev"].split("|") if st["dev"] and st["ctrl"] not in ("RANGEEDIT", "COMBOBOXCUSTOM", "EDIT", "CODEID") else []
            if dev_items and not mn:
                mn, mx = dev_items[0], dev_items[-1]
            out.append(el("Minimum", mn, 2))
            out.append(el("Maximum", mx, 2))
            out.append(el("Default", default, 2))
            if st["getlen_model"]:
                out.append(el("CmdGetLen", st["getlen_model"], 2))
            out.append(' </Command>\n')
            count += 1
        for lc, length in LENGTH_COMMANDS.items():
            out.append(' <Command>\n  <CommandName>%s</CommandName>\n  <ControlType>EDIT_READONLY</ControlType>\n  <SettingsList/>\n  <Minimum/>\n  <Maximum/>\n  <Default>%s</Default>\n </Command>\n' % (lc, length))
        if "dfm" in features:
            out.append(' <Command>\n  <CommandName>DFMSIN</CommandName>\n  <ControlType>EDIT_READONLY</ControlType>\n  <SettingsList/>\n  <Minimum/>\n  <Maximum/>\n  <Default>0</Default>\n </Command>\n')
        if setcmd:
            out.append(' <Command>\n  <CommandName>%s</CommandName>\n  <ControlType>BUTTON</ControlType>\n  <SettingsList>0|1</SettingsList>\n  <Minimum>0</Minimum>\n  <Maximum>1</Maximum>\n  <Default>0</Default>\n </Command>\n' % setcmd)
        out.append('</DeviceConfiguration>\n')
        write(key + ".xml", "".join(out))
        print(key, count, "settings")

    # catalogue
    out = ['<?xml version="1.0" encoding="UTF-8"?>\n<Devices>\n']
    for ckey, cname, clang, icon, ccn in CATEGORIES:
        lang(clang, cname, ccn)
        out.append(' <Category name=%s langID="%s" key="%s" icon="%s">\n' % (quoteattr(cname), clang, ckey, icon))
        for key, cat, name, langid, features, luafile, pic, barcode, setcmd in MODELS:
            if cat != ckey:
                continue
            lang(langid, name, MODEL_CN[key])
            attrs = 'name=%s langID="%s" key="%s" barcode="%d" filename="%s" link="%s.xml"' % (
                quoteattr(name), langid, key, barcode, pic, key)
            if luafile:
                attrs += ' lua="%s"' % luafile
            if setcmd:
                attrs += ' SET="%s"' % setcmd
            out.append('  <Device %s/>\n' % attrs)
        out.append(' </Category>\n')
    out.append('</Devices>\n')
    write("devicesinfo.xml", "".join(out))

    # command tables
    write("PassCmd.xml", '<?xml version="1.0" encoding="UTF-8"?>\n<setting>\n'
          ' <node Type="2" Cmd=""/>\n'
          ' <node Type="1" Cmd="QRY"/>\n'
          ' <node Type="1" Cmd="LEN"/>\n'
          ' <node Type="1" Cmd="FNL"/>\n'
          ' <node Type="0" Cmd="SETUPE"/>\n'
          ' <node Type="0" Cmd="SETUPN"/>\n'
          ' <node Type="0" Cmd="USBVID"/>\n'
          '</setting>\n')
    write("transCmd.xml", '<?xml version="1.0" encoding="UTF-8"?>\n<setting>\n'
          ' <node oldcmd="GRBVLL" newcmd="BEPVOL"/>\n'
          ' <node oldcmd="GRBFRQ" newcmd="BEPFRQ"/>\n'
          ' <node oldcmd="ILLSCN" newcmd="ILLENA"/>\n'
          ' <node oldcmd="ORTSET" newcmd="SCNTMO"/>\n'
          ' <node oldcmd="DFMSET" newcmd="DFMADD"/>\n'
          '</setting>\n')

    for code, out_name in (("en", "lang_keys_en.xml"), ("cn", "lang_keys_cn.xml")):
        table = LANG_EN if code == "en" else LANG_CN
        with open(os.path.join(os.environ.get("TMPDIR", "/tmp"), out_name), "w", encoding="utf-8") as f:
            for k in sorted(table):
                f.write(' <property name="%s">%s</property>\n' % (k, escape(table[k])))
    print(len(SETTINGS), "settings on", len(PAGES), "pages")


if __name__ == "__main__":
    main()
