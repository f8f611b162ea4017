-- Classes for the demo's scripts: Class(base) makes a class whose instances find their methods in
-- the class and then in its bases. Calling the class makes an instance and runs its Init with the
-- arguments, which is how the engine makes the script object of a scripted screen.
function Class(base)
    local class = {}
    class.__index = class
    class.base = base
    setmetatable(class, {
        __index = base,
        __call = function(cls, ...)
            local instance = setmetatable({}, cls)
            if instance.Init then
                instance:Init(...)
            end
            return instance
        end,
    })
    return class
end
