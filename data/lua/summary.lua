-- Writes a readable summary beside each saved configuration file: the model,
-- the time of saving and one line per setting ("NAME = value"), sorted by
-- name, in <saved file>.txt. Called by Tovarin after every save with the
-- path of the file just written; returns the number of settings listed.

local function unescape(text)
  text = text:gsub("&#(%d+);", function(n) return string.char(tonumber(n) % 256) end)
  text = text:gsub("&#x(%x+);", function(n) return string.char(tonumber(n, 16) % 256) end)
  return (text:gsub("&lt;", "<"):gsub("&gt;", ">"):gsub("&quot;", '"'):gsub("&apos;", "'"):gsub("&amp;", "&"))
end

local function readable(value)
  -- Control characters (the line ends of data formats, for example) are
  -- shown as <CR>, <LF> or <xx>.
  return (value:gsub("%c", function(c)
    if c == "\r" then return "<CR>" end
    if c == "\n" then return "<LF>" end
    return string.format("<%02X>", c:byte())
  end))
end

function func_set(path)
  local input = io.open(path, "rb")
  if not input then return 0 end
  local content = input:read("*a")
  input:close()

  local model = content:match('<TovarinCfg[^>]-DeviceType="([^"]*)"') or ""
  local settings = {}
  for attributes in content:gmatch("<Command(.-)/?>") do
    local name = attributes:match('CommandName="([^"]*)"')
    local value = attributes:match('Value="([^"]*)"') or ""
    if name and name ~= "" then
      settings[#settings + 1] = { unescape(name), readable(unescape(value)) }
    end
  end
  table.sort(settings, function(a, b) return a[1] < b[1] end)

  local lines = {
    "Configuration summary",
    "File:     " .. path,
    "Model:    " .. (model ~= "" and unescape(model) or "(none)"),
    "Saved:    " .. os.date("%Y-%m-%d %H:%M:%S"),
    "Settings: " .. #settings,
    "",
  }
  for _, setting in ipairs(settings) do
    local shown = setting[2] ~= "" and setting[2] or "(empty)"
    lines[#lines + 1] = string.format("%-8s = %s", setting[1], shown)
  end

  -- Written as Tovarin writes its own files: to a temporary file of an
  -- unpredictable name beside the target, renamed over it once complete, so
  -- a reader never sees half a summary and the old one stays until then.
  local written = tovarin.write_file(path .. ".txt", table.concat(lines, "\n") .. "\n")
  if not written then return 0 end
  return #settings
end
