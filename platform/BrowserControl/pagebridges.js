// Runs at document creation in every top-level document of a QCefWebPage,
// after the QWebChannel client. Only a page the native side trusts has a
// transport; any other page gets nothing from here.
(function () {
    'use strict';
    if (typeof qt === 'undefined' || !qt.webChannelTransport)
        return;

    // A page written for the client may bring its own callback object; ours
    // only fills the gap, so answers always have somewhere to go.
    function ensureClientApi() {
        if (window.orvClientAPI)
            return;
        var listeners = {};
        window.orvClientAPI = {
            // fn(data) once for the answer of key.
            expect: function (key, fn) { listeners[key] = fn; },
            callback: function (key, data) {
                var fn = listeners[key];
                delete listeners[key];
                if (fn)
                    fn(data);
                window.dispatchEvent(new CustomEvent('orvcallback',
                                                     { detail: { key: key, data: data } }));
            },
            commonNotice: function (type, data) {
                window.dispatchEvent(new CustomEvent('orvnotice',
                                                     { detail: { type: type, data: data } }));
            },
            updateStorageState: function (data) {
                window.dispatchEvent(new CustomEvent('orvstorage', { detail: { data: data } }));
            }
        };
    }

    // A method called without a trailing function gives a Promise of its
    // result, so a page can read a synchronous answer with await.
    function promising(object) {
        var names = Object.keys(object);
        // The channel lists each method also as "name(types)"; the client
        // object's own helpers (unwrapQObject, signalEmitted ...) have no
        // such twin and stay as they are.
        var isMethod = function (name) {
            return names.some(function (other) { return other.indexOf(name + '(') === 0; });
        };
        names.forEach(function (name) {
            var member = object[name];
            if (typeof member !== 'function' || name.indexOf('(') >= 0 || !isMethod(name))
                return;
            object[name] = function () {
                var args = Array.prototype.slice.call(arguments);
                if (args.length && typeof args[args.length - 1] === 'function')
                    return member.apply(object, args);
                return new Promise(function (resolve) {
                    member.apply(object, args.concat([resolve]));
                });
            };
        });
        return object;
    }

    // Notices travel as channel signals, so no native code writes them into
    // script text.
    function forwardNotices(object) {
        if (object.signalCommonNotice)
            object.signalCommonNotice.connect(function (type, data) {
                var api = window.orvClientAPI;
                if (api && typeof api.commonNotice === 'function')
                    api.commonNotice(type, JSON.stringify(data));
            });
        if (object.signalStorageStateChanged)
            object.signalStorageStateChanged.connect(function (data) {
                var api = window.orvClientAPI;
                if (api && typeof api.updateStorageState === 'function')
                    api.updateStorageState(JSON.stringify(data));
            });
    }

    new QWebChannel(qt.webChannelTransport, function (channel) {
        ensureClientApi();
        var pageSide = channel.objects.__orvPage;
        Object.keys(channel.objects).forEach(function (name) {
            if (name === '__orvPage')
                return;
            var object = channel.objects[name];
            forwardNotices(object);
            if (!(name in window))
                window[name] = promising(object);
        });
        window.orvBridgesReady = true;
        window.dispatchEvent(new Event('orvbridgesready'));
        if (pageSide)
            pageSide.ready();
    });
})();
